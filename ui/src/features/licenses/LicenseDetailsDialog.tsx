import type { LicenseResponse } from "./licenseApi";
import { CodeValue, CopyableItem, DetailItem, DetailPair } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { CopyButton } from "@/components/shared/CopyButton";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { Badge } from "@/components/ui/Badge";
import { RecordName } from "@/components/shared/RecordName";
import { StatusBadges, expiryText, limitText, usesText } from "./LicenseDisplay";
import { POLICY_NAMES } from "@/features/policies";
import { PRODUCT_NAMES } from "@/features/products";
import { userEmail, userLookup } from "@/features/users";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

export function LicenseDetailsDialog({ open, onClose, record: license }: RecordDialogProps<LicenseResponse>) {
  if (!license) return null;
  const hasKey = license.key !== null && license.key !== undefined;
  const metadata = license.metadata;
  const keyCopy = (
    <CopyButton
      value={license.key ?? ""}
      disabled={!license.key}
      label="Copy License Key"
      success="License key copied to clipboard"
      failure="Failed to copy license key"
    />
  );
  return (
    <DetailsDialogFrame open={open} onClose={onClose} noun="License">
      <DetailItem label="License Name">
        <span className="font-medium">{license.name || "Unnamed License"}</span>
      </DetailItem>
      <DetailItem label="License Key">
        {hasKey ? (
          <CodeValue value={license.key ?? ""}>{keyCopy}</CodeValue>
        ) : (
          <div className="flex items-center gap-2">
            <span className="text-muted-foreground">License key is redacted</span>
            {keyCopy}
          </div>
        )}
      </DetailItem>
      <CopyableItem label="License ID" value={license.id} />
      <DetailPair>
        <DetailItem label="Product">
          <Badge variant="secondary">
            <RecordName {...PRODUCT_NAMES} id={license.product_id} />
          </Badge>
        </DetailItem>
        <DetailItem label="Policy">
          <Badge variant="secondary">
            <RecordName {...POLICY_NAMES} id={license.policy} />
          </Badge>
        </DetailItem>
      </DetailPair>
      <DetailItem label="User">
        <RecordName lookup={userLookup} text={userEmail} id={license.owner_id} missing="Unknown User" none="No User" />
      </DetailItem>
      <DetailItem label="Status">
        <StatusBadges license={license} />
      </DetailItem>
      <DetailPair>
        <DetailItem label="Expiry">{expiryText(license.expiry)}</DetailItem>
        <DetailItem label="Uses">{usesText(license.uses, license.max_uses)}</DetailItem>
      </DetailPair>
      <DetailPair>
        <DetailItem label="Max Machines">{limitText(license.max_machines)}</DetailItem>
        <DetailItem label="Max Cores">{limitText(license.max_cores)}</DetailItem>
        <DetailItem label="Max Processes">{limitText(license.max_processes)}</DetailItem>
        <DetailItem label="Max Users">{limitText(license.max_users)}</DetailItem>
      </DetailPair>
      {license.permissions && license.permissions.length > 0 && (
        <DetailItem label="Permissions">
          <div className="flex flex-wrap gap-1">
            {license.permissions.map((permission) => (
              <Badge key={permission} variant="outline">
                {permission}
              </Badge>
            ))}
          </div>
        </DetailItem>
      )}
      <MetadataBlock metadata={metadata} />
    </DetailsDialogFrame>
  );
}
