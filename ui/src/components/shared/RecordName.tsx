import type { Lookup } from "@/stores/lookups";
import { CutText } from "./CutText";
import { Isolated } from "./Isolated";

const LOOKING = "Loading...";

export interface RecordNameOptions<R> {
  lookup: Lookup<R>;
  id: string | null | undefined;
  /** The record's name; an empty one counts as missing. */
  text: (record: R) => string | null | undefined;
  /** Shown for a record that the service does not have. */
  missing: string;
  /** Shown when there is no id; `missing` unless given. */
  none?: string;
}

/** The name of a referenced record, "Loading..." while it is looked for. */
export function useRecordName<R>({ lookup, id, text, missing, none = missing }: RecordNameOptions<R>) {
  const { record, pending } = lookup.useRecord(id);
  if (!id) return { name: none, pending: false };
  if (record) return { name: text(record) || missing, pending: false };
  return { name: pending ? LOOKING : missing, pending };
}

interface RecordNameProps<R> extends RecordNameOptions<R> {
  /** One line cut with an ellipsis, as in a table cell; else the whole name. */
  cut?: boolean;
}

function Name({ name, pending = false, cut = false }: { name: string; pending?: boolean; cut?: boolean }) {
  const className = pending ? "text-muted-foreground" : undefined;
  return cut ? <CutText className={className} text={name} /> : (
    <span className={className}>
      <Isolated>{name}</Isolated>
    </span>
  );
}

/**
 * useRecordName as text, dimmed while it is looked for. A record the loaded pages hold is named
 * without watching the list, as most names in a table are.
 */
export function RecordName<R>(props: RecordNameProps<R>) {
  const listed = props.lookup.useListed(props.id);
  if (!props.id) return <Name cut={props.cut} name={props.none ?? props.missing} />;
  if (listed) return <Name cut={props.cut} name={props.text(listed) || props.missing} />;
  return <LookedUpName {...props} />;
}

function LookedUpName<R>(props: RecordNameProps<R>) {
  const { name, pending } = useRecordName(props);
  return <Name cut={props.cut} name={name} pending={pending} />;
}
