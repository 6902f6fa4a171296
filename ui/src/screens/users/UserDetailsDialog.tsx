import type { UserResponse } from "@/api/user";
import { CodeValue, DetailItem, DetailPair } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { CopyButton } from "@/components/shared/CopyButton";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { Badge } from "@/components/ui/badge";
import { formatLocalDate } from "@/lib/dates";
import { RoleBadge, UserStatusBadge, userDisplayName } from "./userDisplay";

export function UserDetailsDialog({
  open,
  onClose,
  user,
}: {
  open: boolean;
  onClose: () => void;
  user: UserResponse | undefined;
}) {
  if (!user) return null;
  const permissions = user.permissions ?? [];
  return (
    <DetailsDialogFrame
      open={open}
      onClose={onClose}
      title="User Details"
      description="View detailed information about this user account."
    >
      <DetailItem caption="User ID">
        <CodeValue value={user.id}>
          <CopyButton value={user.id} label="Copy User ID" success="User ID copied to clipboard" failure="Failed to copy User ID" />
        </CodeValue>
      </DetailItem>
      <DetailItem caption="Full Name">{userDisplayName(user, "No name provided")}</DetailItem>
      <DetailItem caption="Email">
        <span className="font-mono">{user.email}</span>
      </DetailItem>
      <DetailPair>
        <DetailItem caption="Status">
          <UserStatusBadge status={user.status} />
        </DetailItem>
        <DetailItem caption="Role">
          <RoleBadge role={user.role} variant="secondary" />
        </DetailItem>
      </DetailPair>
      {permissions.length > 0 && (
        <DetailItem caption={`Permissions (${permissions.length})`}>
          <div className="flex flex-wrap gap-1.5">
            {permissions.map((permission) => (
              <Badge key={permission} variant="outline" className="font-mono">
                {permission}
              </Badge>
            ))}
          </div>
        </DetailItem>
      )}
      {(user.first_name || user.last_name) && (
        <DetailPair>
          {user.first_name ? <DetailItem caption="First Name">{user.first_name}</DetailItem> : <div />}
          {user.last_name ? <DetailItem caption="Last Name">{user.last_name}</DetailItem> : <div />}
        </DetailPair>
      )}
      <DetailPair>
        <DetailItem caption="Created">{formatLocalDate(user.created)}</DetailItem>
        <DetailItem caption="Last Updated">{formatLocalDate(user.updated)}</DetailItem>
      </DetailPair>
      <MetadataBlock metadata={user.metadata} />
    </DetailsDialogFrame>
  );
}
