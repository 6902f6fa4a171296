// Results worked out once per distinct input rather than at every drawing: a table's rows, cells,
// badges and buttons are drawn anew for each record a scroll brings in, and merging their classes
// or searching their words was a good part of what each of them allocated. The inputs come from
// the code and the service's fixed words, so they are few; the bound only guards against a caller
// that builds them from data.
const REMEMBERED_RESULTS = 500;

/** `compute`, remembering its result for each input by the text `keyOf` gives it. */
export function remembered<A extends unknown[], R>(keyOf: (...input: A) => string, compute: (...input: A) => R): (...input: A) => R {
  const results = new Map<string, R>();
  return (...input) => {
    const key = keyOf(...input);
    if (results.has(key)) return results.get(key) as R;
    if (results.size >= REMEMBERED_RESULTS) results.clear();
    const result = compute(...input);
    results.set(key, result);
    return result;
  };
}
