import type { ColumnDef } from "@tanstack/react-table";
import { BanIcon, CopyIcon, EyeIcon, KeyIcon, PauseIcon, PlayIcon, RotateCcwIcon, SquarePenIcon, Trash2Icon } from "lucide-react";
import type { ReactNode } from "react";
import { toast } from "sonner";
import type { LicenseResponse } from "./licenseApi";
import { emptyState } from "@/components/lists/ListFilters";
import { PagedTableCard, type ListPages } from "@/components/lists/PagedTableCard";
import { RecordName } from "@/components/shared/RecordName";
import { useCopyAction } from "@/components/shared/useCopyAction";
import { DropdownMenuItem, DropdownMenuSeparator } from "@/components/ui/DropdownMenu";
import { CutText } from "@/components/shared/CutText";
import {
  MaskedKey,
  StatusBadges,
  expiryText,
  hasExpiredStatus,
  isActive,
  isExpired,
  isRevoked,
} from "./LicenseDisplay";
import type { RowActionName } from "./useLicenseRowActions";
import { POLICY_NAMES } from "@/features/policies";
import { PRODUCT_NAMES } from "@/features/products";
import { userEmail, userLookup } from "@/features/users";

const columns: ColumnDef<LicenseResponse, unknown>[] = [
  {
    id: "license",
    accessorKey: "name",
    header: "License",
    cell: ({ row }) => (
      <div>
        <CutText className="font-medium" text={row.original.name || "Unnamed License"} />
        <div className="font-mono text-xs text-muted-foreground">
          <MaskedKey value={row.original.key} />
        </div>
      </div>
    ),
  },
  { id: "status", header: "Status", enableSorting: false, cell: ({ row }) => <StatusBadges license={row.original} /> },
  {
    id: "product",
    header: "Product",
    enableSorting: false,
    cell: ({ row }) => <RecordName cut {...PRODUCT_NAMES} id={row.original.product_id} />,
  },
  {
    id: "policy",
    header: "Policy",
    enableSorting: false,
    cell: ({ row }) => <RecordName cut {...POLICY_NAMES} id={row.original.policy} />,
  },
  {
    id: "user",
    header: "User",
    enableSorting: false,
    cell: ({ row }) => <RecordName cut lookup={userLookup} text={userEmail} id={row.original.owner_id} missing="No User" />,
  },
  {
    id: "machines",
    accessorKey: "max_machines",
    header: "Machines",
    cell: ({ row }) => (
      <span className="text-muted-foreground">{row.original.max_machines ?? "Unlimited"}</span>
    ),
  },
  { id: "expiry", accessorKey: "expiry", header: "Expiry", cell: ({ row }) => expiryText(row.original.expiry) },
];

export interface LicenseRowHandlers {
  onView: (license: LicenseResponse) => void;
  onEdit: (license: LicenseResponse) => void;
  onRevoke: (license: LicenseResponse) => void;
  onDelete: (license: LicenseResponse) => void;
  runAction: (name: RowActionName, license: LicenseResponse, done: () => void) => void;
  isRunning: (id: string) => boolean;
}

/** Copies a license key from the list; a license without one only says so. */
function useCopyLicenseKey() {
  const { copy } = useCopyAction({ success: "License key copied to clipboard", failure: "Failed to copy license key" });
  return async (license: LicenseResponse) => {
    if (!license.key) {
      toast.info("License key is hidden", { description: "Protected licenses do not expose their full key." });
      return;
    }
    await copy(license.key);
  };
}

function LicenseRowMenu({ license, close, handlers, copyKey }: {
  license: LicenseResponse;
  close: () => void;
  handlers: LicenseRowHandlers;
  copyKey: (license: LicenseResponse) => Promise<void>;
}) {
  const busy = handlers.isRunning(license.id);
  const revoked = isRevoked(license);
  // Items that act in place keep the menu open until they finish, disabled meanwhile.
  const inPlace = (icon: ReactNode, text: string, act: () => void) => (
    <DropdownMenuItem
      disabled={busy}
      onSelect={(event) => {
        event.preventDefault();
        act();
      }}
    >
      {icon}
      {text}
    </DropdownMenuItem>
  );
  const opening = (icon: ReactNode, text: string, open: () => void, variant?: "destructive") => (
    <DropdownMenuItem disabled={busy} variant={variant} onSelect={open}>
      {icon}
      {text}
    </DropdownMenuItem>
  );
  const action = (name: RowActionName) => () => handlers.runAction(name, license, close);
  return (
    <>
      {inPlace(<CopyIcon />, "Copy License Key", () => void copyKey(license).finally(close))}
      <DropdownMenuSeparator />
      {opening(<EyeIcon />, "View Details", () => handlers.onView(license))}
      {!revoked && opening(<SquarePenIcon />, "Edit License", () => handlers.onEdit(license))}
      <DropdownMenuSeparator />
      {isActive(license) && license.suspended !== true && inPlace(<PauseIcon />, "Suspend", action("suspend"))}
      {license.suspended === true && !revoked && inPlace(<PlayIcon />, "Reinstate", action("reinstate"))}
      {!revoked && (isExpired(license) || hasExpiredStatus(license)) && inPlace(<RotateCcwIcon />, "Renew", action("renew"))}
      {!revoked && opening(<BanIcon />, "Revoke", () => handlers.onRevoke(license))}
      {license.protected !== true && (
        <>
          <DropdownMenuSeparator />
          {opening(<Trash2Icon />, "Delete License", () => handlers.onDelete(license), "destructive")}
        </>
      )}
    </>
  );
}

// The next page is asked for once the first row of the last page (of 100) is in view, so that a
// steady scroll meets the page already drawn rather than waiting at the bottom for it: 60 rows
// ahead, a fast scroll still waited about two frames for each page.
const NEXT_PAGE_AHEAD = { fromEnd: 100 };

export function LicenseTable({
  pages,
  filterBar,
  filtered,
  handlers,
}: {
  pages: ListPages<LicenseResponse>;
  filterBar: ReactNode;
  /** Whether any filter is set. */
  filtered: boolean;
  handlers: LicenseRowHandlers;
}) {
  const copyKey = useCopyLicenseKey();
  return (
    <PagedTableCard
      pages={pages}
      loadingMoreText="Loading more licenses..."
      watchedRow={NEXT_PAGE_AHEAD}
      title="All Licenses"
      description="Manage and monitor all your product licenses"
      headerAction={filterBar}
      columns={columns}
      empty={emptyState(
        filtered,
        {
          icon: <KeyIcon className="size-6" />,
          title: "No licenses found",
          description: "Get started by creating your first license to manage access to your products.",
        },
        "licenses",
      )}
      rowLabel={(license) => license.name || license.key || license.id}
      rowMenu={(license, close) => <LicenseRowMenu license={license} close={close} handlers={handlers} copyKey={copyKey} />}
    />
  );
}
