import type { JsonValue } from "@/api/common";

/** A record's JSON value as the text an edit form starts from: indented by two spaces. */
export function jsonToText(value: JsonValue | undefined): string {
  return value === null || value === undefined ? "" : JSON.stringify(value, null, 2);
}

export function isBlank(text: string): boolean {
  return text.trim() === "";
}

/** Whether a text box holds nothing or JSON that parses. */
export function isBlankOrJson(text: string): boolean {
  if (isBlank(text)) return true;
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

/** The parsed JSON of a text box, or null when it holds nothing but white space. */
export function blankOrJson(text: string): JsonValue {
  return isBlank(text) ? null : (JSON.parse(text) as JsonValue);
}
