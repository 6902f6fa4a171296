import type { ColumnDef } from "@tanstack/react-table";
import { PackageIcon, PenIcon } from "lucide-react";
import { useMemo } from "react";
import type { ProductResponse } from "./productApi";
import { ActivityCell } from "@/components/lists/ActivityCell";
import { AddButton } from "@/components/lists/AddButton";
import { PagedTableCard, type ListPages } from "@/components/lists/PagedTableCard";
import { useResourceRowMenu, type RowDialogs } from "@/components/lists/ResourceRowMenu";
import { CutText } from "@/components/shared/CutText";
import { DistributionBadge, PlatformName } from "./ProductDisplay";

const SHOWN_PLATFORMS = 3;

function PlatformsCell({ platforms }: { platforms: string[] | null }) {
  if (!platforms || platforms.length === 0) return <span className="text-muted-foreground">—</span>;
  return (
    <div className="flex items-center gap-2 text-sm">
      {platforms.slice(0, SHOWN_PLATFORMS).map((platform) => (
        <PlatformName key={platform} platform={platform} />
      ))}
      {platforms.length > SHOWN_PLATFORMS && (
        <span className="text-xs text-muted-foreground">+{platforms.length - SHOWN_PLATFORMS} more</span>
      )}
    </div>
  );
}

function productColumns(withCode: boolean): ColumnDef<ProductResponse, unknown>[] {
  return [
    {
      id: "name",
      accessorKey: "name",
      header: "Name",
      cell: ({ row }) => (
        <div>
          <CutText className="font-medium" text={row.original.name} />
          {row.original.url && (
            <CutText className="max-w-[200px] text-xs text-muted-foreground" text={row.original.url} />
          )}
        </div>
      ),
    },
    ...(withCode
      ? [
          {
            id: "code",
            accessorKey: "code",
            header: "Code",
            cell: ({ row }) =>
              row.original.code ? (
                <code className="rounded bg-muted px-1.5 py-0.5 font-mono text-xs">{row.original.code}</code>
              ) : (
                <span className="text-muted-foreground">—</span>
              ),
          } satisfies ColumnDef<ProductResponse, unknown>,
        ]
      : []),
    {
      id: "distribution",
      accessorKey: "distribution_strategy",
      header: "Distribution",
      cell: ({ row }) => <DistributionBadge strategy={row.original.distribution_strategy} />,
    },
    {
      id: "platforms",
      header: "Platforms",
      enableSorting: false,
      cell: ({ row }) => <PlatformsCell platforms={row.original.platforms} />,
    },
    {
      id: "activity",
      accessorKey: "updated",
      header: "Activity",
      cell: ({ row }) => <ActivityCell created={row.original.created} updated={row.original.updated} />,
    },
  ];
}

export function ProductTable({
  pages,
  withCode,
  onCreate,
  dialogs,
}: {
  pages: ListPages<ProductResponse>;
  withCode: boolean;
  onCreate: () => void;
  dialogs: RowDialogs<ProductResponse>;
}) {
  const rowMenu = useResourceRowMenu("Product", <PenIcon />, dialogs);
  const columns = useMemo(() => productColumns(withCode), [withCode]);
  return (
    <PagedTableCard
      pages={pages}
      loadingMoreText="Loading more products..."
      title="All Products"
      description="Manage and monitor all your products"
      headerAction={<AddButton text="Add Product" onClick={onCreate} />}
      columns={columns}
      empty={{
        icon: <PackageIcon className="size-6" />,
        title: "No products found",
        description: "Get started by creating your first product to manage your software licenses.",
      }}
      rowLabel={(product) => product.name}
      rowMenu={rowMenu}
    />
  );
}
