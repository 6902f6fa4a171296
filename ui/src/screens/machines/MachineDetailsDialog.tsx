import type { MachineResponse } from "@/api/machine";
import { CodeValue, DetailItem, DetailPair, NONE } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { CopyButton } from "@/components/shared/CopyButton";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { Badge } from "@/components/ui/badge";
import { formatLocalDate } from "@/lib/dates";
import { HeartbeatBadges, PlatformIcon } from "./machineDisplay";

export function MachineDetailsDialog({
  open,
  onClose,
  machine,
}: {
  open: boolean;
  onClose: () => void;
  machine: MachineResponse | undefined;
}) {
  if (!machine) return null;
  return (
    <DetailsDialogFrame
      open={open}
      onClose={onClose}
      title="Machine Details"
      description="View detailed information about this machine."
    >
      <DetailItem caption="Machine ID">
        <CodeValue value={machine.id}>
          <CopyButton
            value={machine.id}
            label="Copy Machine ID"
            success="Machine ID copied to clipboard"
            failure="Failed to copy Machine ID"
          />
        </CodeValue>
      </DetailItem>
      <DetailItem caption="Machine Name">{machine.name || NONE}</DetailItem>
      <DetailItem caption="Machine Fingerprint">
        <CodeValue value={machine.fingerprint}>
          <CopyButton
            value={machine.fingerprint}
            label="Copy Machine Fingerprint"
            success="Machine fingerprint copied to clipboard"
            failure="Failed to copy machine fingerprint"
          />
        </CodeValue>
      </DetailItem>
      <DetailPair>
        <DetailItem caption="Platform">
          {machine.platform ? (
            <div className="flex items-center gap-2">
              <PlatformIcon platform={machine.platform} />
              <Badge variant="secondary">{machine.platform}</Badge>
            </div>
          ) : (
            NONE
          )}
        </DetailItem>
        <DetailItem caption="Status">
          <HeartbeatBadges machine={machine} emptyAsNotStarted={false} />
        </DetailItem>
      </DetailPair>
      <DetailPair>
        <DetailItem caption="Hostname">{machine.hostname || NONE}</DetailItem>
        <DetailItem caption="IP Address">{machine.ip || NONE}</DetailItem>
      </DetailPair>
      <DetailItem caption="CPU Cores">{machine.cores || NONE}</DetailItem>
      <DetailPair>
        <DetailItem caption="Created">{formatLocalDate(machine.created)}</DetailItem>
        <DetailItem caption="Updated">{formatLocalDate(machine.updated)}</DetailItem>
      </DetailPair>
      <MetadataBlock metadata={machine.metadata} />
    </DetailsDialogFrame>
  );
}
