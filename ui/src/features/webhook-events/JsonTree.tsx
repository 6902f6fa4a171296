import { CheckIcon, ChevronDownIcon, ChevronRightIcon, CopyIcon } from "lucide-react";
import { useState } from "react";
import type { JsonValue } from "@/api/common";
import { useCopyAction } from "@/components/shared/useCopyAction";

// A small read-only tree of a JSON value: the first level open, deeper objects and arrays
// closed, a copy control on every node, no type labels or item counts.

type Container = JsonValue[] | { [key: string]: JsonValue };

function isContainer(value: JsonValue): value is Container {
  return value !== null && typeof value === "object";
}

function entriesOf(value: Container): [string, JsonValue][] {
  return Array.isArray(value) ? value.map((item, index) => [String(index), item]) : Object.entries(value);
}

function CopyNode({ value }: { value: JsonValue }) {
  const { copied, copy } = useCopyAction({ consoleFailure: "Failed to copy JSON value:" });
  const text = typeof value === "string" ? value : JSON.stringify(value, null, 2);
  return (
    <button
      type="button"
      aria-label="Copy value"
      className="ml-1 inline-flex align-middle text-muted-foreground opacity-0 group-hover/node:opacity-100 focus:opacity-100"
      onClick={() => void copy(text)}
    >
      {copied ? <CheckIcon className="size-3 text-green-600" /> : <CopyIcon className="size-3" />}
    </button>
  );
}

function Scalar({ value }: { value: JsonValue }) {
  if (typeof value === "string") return <span className="text-green-700">"{value}"</span>;
  if (value === null) return <span className="text-gray-500">null</span>;
  return <span className="text-blue-700">{String(value)}</span>;
}

function Node({ name, value, depth }: { name?: string; value: JsonValue; depth: number }) {
  const [open, setOpen] = useState(depth === 0);
  const label = name !== undefined && <span className="text-purple-800">{name}: </span>;
  if (!isContainer(value)) {
    return (
      <div className="group/node pl-4">
        {label}
        <Scalar value={value} />
        <CopyNode value={value} />
      </div>
    );
  }
  const [openMark, closeMark] = Array.isArray(value) ? ["[", "]"] : ["{", "}"];
  return (
    <div className={depth === 0 ? "" : "pl-4"}>
      <div className="group/node">
        <button
          type="button"
          aria-expanded={open}
          className="inline-flex items-center"
          onClick={() => setOpen((was) => !was)}
        >
          {open ? <ChevronDownIcon className="size-3" /> : <ChevronRightIcon className="size-3" />}
          {label}
          {openMark}
          {!open && ` … ${closeMark}`}
        </button>
        <CopyNode value={value} />
      </div>
      {open && (
        <>
          {entriesOf(value).map(([key, item]) => (
            <Node key={key} name={key} value={item} depth={depth + 1} />
          ))}
          <div className="pl-4">{closeMark}</div>
        </>
      )}
    </div>
  );
}

export function JsonTree({ value }: { value: JsonValue }) {
  return (
    <div className="bg-transparent font-mono text-[13px] leading-5" data-testid="json-tree">
      <Node value={value} depth={0} />
    </div>
  );
}

/** A text shown as a tree when it parses as JSON, else as preformatted text. */
export function JsonTextView({ text }: { text: string }) {
  try {
    return <JsonTree value={JSON.parse(text) as JsonValue} />;
  } catch {
    return <pre className="font-mono text-xs break-words whitespace-pre-wrap">{text}</pre>;
  }
}
