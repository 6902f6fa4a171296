/** Writes a text to the system clipboard; resolves only once the clipboard has accepted it. */
export async function writeClipboard(text: string): Promise<void> {
  if (!navigator.clipboard?.writeText) throw new Error("Clipboard is not available");
  await navigator.clipboard.writeText(text);
}
