import { useEffect, useState } from "react";

/**
 * Watches an element and calls loadMore whenever at least a tenth of it comes within 100px of
 * the visible area. Watching restarts after every drawing, so pages keep coming while the
 * element stays within reach. The ref it returns may come and go with its element (a table row
 * drawn only near the view): the element's arrival draws again, which starts the watch.
 */
export function useLoadMoreSentinel<E extends Element>(
  loadMore: (() => void) | undefined,
  armed: boolean,
) {
  const [element, setElement] = useState<E | null>(null);
  useEffect(() => {
    if (!element || !loadMore || !armed) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) loadMore();
      },
      { threshold: 0.1, rootMargin: "100px" },
    );
    observer.observe(element);
    return () => observer.disconnect();
  });
  return setElement;
}

/** The empty block after a table, present while a next page exists. */
export function LoadMoreSentinel({
  loadMore,
  hasNextPage,
  isFetchingNextPage,
}: {
  loadMore: () => void;
  hasNextPage: boolean;
  isFetchingNextPage: boolean;
}) {
  const ref = useLoadMoreSentinel<HTMLDivElement>(loadMore, hasNextPage && !isFetchingNextPage);
  if (!hasNextPage) return null;
  return <div ref={ref} className="h-4" aria-hidden />;
}
