/** The message of a failed list fetch, when it has a non-empty one. */
export function errorMessage(error: unknown): string | undefined {
  const message = error && typeof error === "object" ? (error as { message?: unknown }).message : undefined;
  return typeof message === "string" && message !== "" ? message : undefined;
}
