import type { UserResponse } from "./userApi";
import { CopyableItem, DetailItem, DetailPair, RecordTimes } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { Badge } from "@/components/ui/Badge";
import { formatDate } from "@/lib/dates";
import { RoleBadge, UserStatusBadge, userDisplayName } from "./UserDisplay";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

export function UserDetailsDialog({ open, onClose, record: user }: RecordDialogProps<UserResponse>) {
  if (!user) return null;
  const permissions = user.permissions ?? [];
  return (
    <DetailsDialogFrame open={open} onClose={onClose} noun="User" about="user account">
      <CopyableItem label="User ID" value={user.id} />
      <DetailItem label="Full Name">{userDisplayName(user, "No name provided")}</DetailItem>
      <DetailItem label="Email">
        <span className="font-mono">{user.email}</span>
      </DetailItem>
      <DetailPair>
        <DetailItem label="Status">
          <UserStatusBadge status={user.status} />
        </DetailItem>
        <DetailItem label="Role">
          <RoleBadge role={user.role} variant="secondary" />
        </DetailItem>
      </DetailPair>
      {permissions.length > 0 && (
        <DetailItem label={`Permissions (${permissions.length})`}>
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
          {user.first_name ? <DetailItem label="First Name">{user.first_name}</DetailItem> : <div />}
          {user.last_name ? <DetailItem label="Last Name">{user.last_name}</DetailItem> : <div />}
        </DetailPair>
      )}
      <RecordTimes record={user} format={formatDate} />
      <MetadataBlock metadata={user.metadata} />
    </DetailsDialogFrame>
  );
}
