import { invoke } from "@/bridge/shell";

export const OPEN_URL_COMMAND = "plugin:opener|open_url";

/** The absolute http(s) address of a text, or nothing for any other scheme or no URL at all. */
export function externalHttpUrl(text: string | null | undefined): string | undefined {
  if (!text) return undefined;
  try {
    const url = new URL(text);
    return url.protocol === "http:" || url.protocol === "https:" ? url.href : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Hands an http(s) address to the host's link opener. Other schemes are never opened, and the
 * web view itself never opens a window. Returns whether the address was handed over.
 */
export function openExternalUrl(text: string | null | undefined): boolean {
  const url = externalHttpUrl(text);
  if (!url) return false;
  invoke(OPEN_URL_COMMAND, { url }).catch((error: unknown) => {
    console.error("Failed to open link:", error);
  });
  return true;
}
