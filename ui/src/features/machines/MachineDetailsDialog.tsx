import type { MachineResponse } from "./machineApi";
import { CopyableItem, DetailItem, DetailPair, NONE, RecordTimes } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { Badge } from "@/components/ui/Badge";
import { formatDate } from "@/lib/dates";
import { HeartbeatBadges, PlatformIcon } from "./MachineDisplay";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

export function MachineDetailsDialog({ open, onClose, record: machine }: RecordDialogProps<MachineResponse>) {
  if (!machine) return null;
  return (
    <DetailsDialogFrame open={open} onClose={onClose} noun="Machine">
      <CopyableItem label="Machine ID" value={machine.id} />
      <DetailItem label="Machine Name">{machine.name || NONE}</DetailItem>
      <CopyableItem
        label="Machine Fingerprint"
        value={machine.fingerprint}
        texts={{
          button: "Copy Machine Fingerprint",
          success: "Machine fingerprint copied to clipboard",
          failure: "Failed to copy machine fingerprint",
        }}
      />
      <DetailPair>
        <DetailItem label="Platform">
          {machine.platform ? (
            <div className="flex items-center gap-2">
              <PlatformIcon platform={machine.platform} />
              <Badge variant="secondary">{machine.platform}</Badge>
            </div>
          ) : (
            NONE
          )}
        </DetailItem>
        <DetailItem label="Status">
          <HeartbeatBadges machine={machine} emptyAsNotStarted={false} />
        </DetailItem>
      </DetailPair>
      <DetailPair>
        <DetailItem label="Hostname">{machine.hostname || NONE}</DetailItem>
        <DetailItem label="IP Address">{machine.ip || NONE}</DetailItem>
      </DetailPair>
      <DetailItem label="CPU Cores">{machine.cores || NONE}</DetailItem>
      <RecordTimes record={machine} format={formatDate} updatedLabel="Updated" />
      <MetadataBlock metadata={machine.metadata} />
    </DetailsDialogFrame>
  );
}
