// What the texts of form fields stand for, as the forms send or check them.

/** An empty text box sends null; anything else, white space too, is sent as typed. */
export function emptyAsNull(text: string): string | null {
  return text === "" ? null : text;
}

/** Whether a text is an address the URL parser accepts whole (a scheme and the rest). */
export function isAbsoluteUrl(text: string): boolean {
  try {
    new URL(text);
    return true;
  } catch {
    return false;
  }
}
