import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { byIdQueue } from "@/stores/byIdQueue";

const DWELL_MS = 300;

/** Calls that answer only when the test says, recording the order they were sent in. */
function heldCalls() {
  const sent: string[] = [];
  const answers = new Map<string, (value: string) => void>();
  return {
    sent,
    call: (id: string) => () =>
      new Promise<string>((resolve) => {
        sent.push(id);
        answers.set(id, resolve);
      }),
    answer: (id: string) => answers.get(id)?.(`record ${id}`),
  };
}

describe("records asked for by id", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("sends nothing before the dwell, then the latest asked first, at most the limit at once", async () => {
    const queue = byIdQueue({ limit: 2, dwellMs: DWELL_MS });
    const calls = heldCalls();
    for (const id of ["a", "b", "c", "d"]) void queue.run(calls.call(id), undefined);
    await vi.advanceTimersByTimeAsync(DWELL_MS - 1);
    expect(calls.sent).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.sent).toEqual(["d", "c"]);
    calls.answer("d");
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.sent).toEqual(["d", "c", "b"]);
    expect(queue.waiting).toBe(1);
  });

  it("drops an asking whose signal aborts before it is sent, and never sends it", async () => {
    const queue = byIdQueue({ limit: 4, dwellMs: DWELL_MS });
    const calls = heldCalls();
    const leaving = new AbortController();
    const dropped = queue.run(calls.call("gone"), leaving.signal);
    const kept = queue.run(calls.call("kept"), new AbortController().signal);
    leaving.abort("left the view");
    await expect(dropped).rejects.toBe("left the view");
    await vi.advanceTimersByTimeAsync(DWELL_MS);
    expect(calls.sent).toEqual(["kept"]);
    calls.answer("kept");
    await expect(kept).resolves.toBe("record kept");
    // An already aborted signal is not queued at all.
    await expect(queue.run(calls.call("late"), AbortSignal.abort("gone"))).rejects.toBe("gone");
    expect(queue.waiting).toBe(0);
  });

  it("hands the answer of a call aborted after it was sent to the late-answer callback", async () => {
    const queue = byIdQueue({ limit: 4, dwellMs: DWELL_MS });
    const calls = heldCalls();
    const leaving = new AbortController();
    const late = vi.fn();
    const running = queue.run(calls.call("sent"), leaving.signal, late);
    await vi.advanceTimersByTimeAsync(DWELL_MS);
    leaving.abort();
    calls.answer("sent");
    await running;
    expect(late).toHaveBeenCalledWith("record sent");
  });
});
