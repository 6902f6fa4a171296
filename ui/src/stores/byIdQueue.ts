// The records asked for one by one (no list of the service takes a set of ids). A table asks for
// the records its drawn rows name; while it scrolls, rows come and go faster than answers come
// back. So an asking waits a moment before it is sent, and is dropped if its row leaves the view
// meanwhile; of those ready, the latest asked goes first, since it belongs to the rows now in view.

export interface ByIdQueueOptions {
  /** Calls sent at once. */
  limit: number;
  /** How long an asking waits before it may be sent. */
  dwellMs: number;
}

interface Waiting {
  readyAt: number;
  send: () => void;
}

export interface ByIdQueue {
  /**
   * Runs `call` once it has waited its turn. Aborted before it is sent, it is dropped (and rejects
   * with the signal's reason); aborted after, its answer still goes to `lateAnswer`.
   */
  run<T>(call: () => Promise<T>, signal: AbortSignal | undefined, lateAnswer?: (answer: T) => void): Promise<T>;
  /** Askings not yet sent. */
  readonly waiting: number;
}

export function byIdQueue({ limit, dwellMs }: ByIdQueueOptions): ByIdQueue {
  let running = 0;
  // In the order asked: readyAt never decreases along it.
  const waiting: Waiting[] = [];
  let timer: ReturnType<typeof setTimeout> | undefined;

  function pump() {
    timer = undefined;
    const now = Date.now();
    while (running < limit && waiting.length > 0) {
      let ready = -1;
      while (ready + 1 < waiting.length && waiting[ready + 1].readyAt <= now) ready += 1;
      if (ready < 0) break;
      const [next] = waiting.splice(ready, 1);
      next.send();
    }
    if (running < limit && waiting.length > 0 && timer === undefined) {
      timer = setTimeout(pump, Math.max(0, waiting[0].readyAt - now));
    }
  }

  function run<T>(call: () => Promise<T>, signal: AbortSignal | undefined, lateAnswer?: (answer: T) => void) {
    return new Promise<T>((resolve, reject) => {
      if (signal?.aborted) return reject(signal.reason);
      const entry: Waiting = {
        readyAt: Date.now() + dwellMs,
        send: () => {
          signal?.removeEventListener("abort", drop);
          running += 1;
          call()
            .then((answer) => {
              if (signal?.aborted) lateAnswer?.(answer);
              resolve(answer);
            }, reject)
            .finally(() => {
              running -= 1;
              pump();
            });
        },
      };
      function drop() {
        const at = waiting.indexOf(entry);
        if (at >= 0) waiting.splice(at, 1);
        reject(signal?.reason);
      }
      signal?.addEventListener("abort", drop, { once: true });
      waiting.push(entry);
      if (timer === undefined) timer = setTimeout(pump, dwellMs);
    });
  }

  return {
    run,
    get waiting() {
      return waiting.length;
    },
  };
}
