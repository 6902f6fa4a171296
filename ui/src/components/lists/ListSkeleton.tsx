import { Card, CardContent, CardHeader } from "@/components/ui/Card";
import { Skeleton } from "@/components/ui/Skeleton";

/** A list card while its first page loads: header placeholders, a header row and rows. */
export function ListSkeleton({ columns, rows }: { columns: number; rows: number }) {
  const cells = Array.from({ length: columns });
  return (
    <Card className="min-h-0 flex-1 shadow-none" data-testid="list-skeleton">
      <CardHeader className="grid-cols-[1fr_auto]">
        <div className="space-y-2">
          <Skeleton className="h-5 w-32" />
          <Skeleton className="h-4 w-64" />
        </div>
        <Skeleton className="row-span-2 h-8 w-28" />
      </CardHeader>
      <CardContent className="space-y-4">
        <div className="flex gap-4">
          {cells.map((_, index) => (
            <Skeleton key={index} className="h-4 flex-1" />
          ))}
          <div className="w-[50px]" />
        </div>
        {Array.from({ length: rows }).map((_, row) => (
          <div key={row} className="flex items-center gap-4">
            {cells.map((_, index) => (
              <div key={index} className="flex-1 space-y-1.5">
                <Skeleton className="h-4 w-full" />
                {index === 0 && <Skeleton className="h-3 w-2/3" />}
              </div>
            ))}
            <Skeleton className="size-8 w-[50px]" />
          </div>
        ))}
      </CardContent>
    </Card>
  );
}
