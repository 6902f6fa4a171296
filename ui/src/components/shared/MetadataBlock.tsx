import type { JsonValue } from "@/api/common";

/** Read-only metadata of a record; nothing when it is absent or an empty object. */
export function MetadataBlock({ metadata }: { metadata: JsonValue | undefined }) {
  if (metadata === null || metadata === undefined || typeof metadata !== "object" || Array.isArray(metadata)) {
    return null;
  }
  if (Object.keys(metadata).length === 0) return null;
  return (
    <div className="space-y-2">
      <div className="text-sm font-medium">Metadata</div>
      <pre className="max-h-40 overflow-auto rounded-md bg-muted p-3 font-mono text-xs select-text">
        {JSON.stringify(metadata, null, 2)}
      </pre>
    </div>
  );
}
