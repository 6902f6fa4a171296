// Comma-separated list fields keep the text as typed; the list is made only on submit.

/** The words of a comma-separated text: trimmed, empty pieces dropped. */
export function splitCommaList(text: string): string[] {
  return text
    .split(",")
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "");
}

export function joinCommaList(list: readonly string[] | null | undefined): string {
  return (list ?? []).join(", ");
}
