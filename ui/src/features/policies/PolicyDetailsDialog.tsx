import { ChevronDownIcon, ChevronUpIcon } from "lucide-react";
import type { ReactNode } from "react";
import type { PolicyResponse } from "./policyApi";
import { CopyableItem, DetailItem, DetailPair, RecordTimes } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { Badge } from "@/components/ui/Badge";
import { Button } from "@/components/ui/Button";
import { formatDateTime } from "@/lib/dates";
import { AttributeBadges } from "./PolicyTable";
import { RecordName } from "@/components/shared/RecordName";
import { termLabel, type Term } from "@/lib/vocabulary";
import {
  AUTHENTICATION_STRATEGIES,
  CHECK_IN_INTERVALS,
  EXPIRATION_BASES,
  EXPIRATION_STRATEGIES,
  HEARTBEAT_BASES,
  HEARTBEAT_CULL_STRATEGIES,
  HEARTBEAT_RESURRECTION_STRATEGIES,
  LEASING_STRATEGIES,
  MATCHING_STRATEGIES,
  OVERAGE_STRATEGIES,
  RENEWAL_BASES,
  TRANSFER_STRATEGIES,
  UNIQUENESS_STRATEGIES,
  formatPolicyDuration,
  machineLimitText,
} from "./policyDisplay";
import { PRODUCT_NAMES } from "@/features/products";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

function Group({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="space-y-2">
      <div className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">{label}</div>
      {children}
    </div>
  );
}

/** The entries whose value is set (not null, 0 or empty), each under its label. */
function SetEntries({ entries, columns }: { entries: [string, ReactNode, unknown][]; columns: string }) {
  return (
    <div className={`grid gap-3 ${columns}`}>
      {entries
        .filter(([, , value]) => Boolean(value))
        .map(([label, shown]) => (
          <DetailItem key={label} label={label}>
            {shown}
          </DetailItem>
        ))}
    </div>
  );
}

function AdvancedSettings({ policy }: { policy: PolicyResponse }) {
  const limits = [policy.max_processes, policy.max_cores, policy.max_uses, policy.max_users];
  const uniqueness = [
    ["Machine Uniqueness", policy.machine_uniqueness_strategy, UNIQUENESS_STRATEGIES],
    ["Component Uniqueness", policy.component_uniqueness_strategy, UNIQUENESS_STRATEGIES],
    ["Machine Matching", policy.machine_matching_strategy, MATCHING_STRATEGIES],
    ["Component Matching", policy.component_matching_strategy, MATCHING_STRATEGIES],
  ] as const;
  // The service's word under its label, the word itself on hover.
  const word = (terms: readonly Term[], text: string | null) => <span title={text ?? undefined}>{termLabel(terms, text)}</span>;
  const outline = (terms: readonly Term[], text: string | null) => (
    <Badge variant="outline" title={text ?? undefined}>
      {termLabel(terms, text)}
    </Badge>
  );
  return (
    <div className="space-y-4">
      {limits.some(Boolean) && (
        <Group label="Resource Limits">
          <div className="grid grid-cols-4 gap-3">
            {(["Processes", "Cores", "Uses", "Users"] as const).map((label, index) => (
              <DetailItem key={label} label={label}>
                {limits[index] || "Unlimited"}
              </DetailItem>
            ))}
          </div>
        </Group>
      )}
      {uniqueness.some(([, value]) => value) && (
        <Group label="Uniqueness & Matching">
          <SetEntries columns="grid-cols-2" entries={uniqueness.map(([label, value, terms]) => [label, word(terms, value), value])} />
        </Group>
      )}
      {(policy.overage_strategy || policy.transfer_strategy) && (
        <Group label="Strategy Settings">
          <div className="grid grid-cols-2 gap-3">
            <DetailItem label="Overage Strategy">{outline(OVERAGE_STRATEGIES, policy.overage_strategy)}</DetailItem>
            <DetailItem label="Transfer Strategy">{outline(TRANSFER_STRATEGIES, policy.transfer_strategy)}</DetailItem>
          </div>
        </Group>
      )}
      {(policy.machine_leasing_strategy || policy.process_leasing_strategy) && (
        <Group label="Leasing Strategies">
          <div className="grid grid-cols-2 gap-3">
            <DetailItem label="Machine Leasing">{word(LEASING_STRATEGIES, policy.machine_leasing_strategy)}</DetailItem>
            <DetailItem label="Process Leasing">{word(LEASING_STRATEGIES, policy.process_leasing_strategy)}</DetailItem>
          </div>
        </Group>
      )}
      {(policy.expiration_basis || policy.renewal_basis || policy.heartbeat_basis) && (
        <Group label="Timing Basis">
          <SetEntries
            columns="grid-cols-3"
            entries={[
              ["Expiration", word(EXPIRATION_BASES, policy.expiration_basis), policy.expiration_basis],
              ["Renewal", word(RENEWAL_BASES, policy.renewal_basis), policy.renewal_basis],
              ["Heartbeat", word(HEARTBEAT_BASES, policy.heartbeat_basis), policy.heartbeat_basis],
            ]}
          />
        </Group>
      )}
      {policy.use_pool && (
        <Group label="Pool Settings">
          <div className="flex items-center gap-2 text-sm">
            <Badge>Pool Enabled</Badge>
            {policy.max_licenses ? <span>Max {policy.max_licenses} licenses</span> : null}
          </div>
        </Group>
      )}
      {policy.require_heartbeat && (
        <Group label="Heartbeat Configuration">
          <Badge>Heartbeat Required</Badge>
          <SetEntries
            columns="grid-cols-2"
            entries={[
              [
                "Duration",
                <>
                  {formatPolicyDuration(policy.heartbeat_duration)}{" "}
                  <span className="text-xs text-muted-foreground">({policy.heartbeat_duration}s)</span>
                </>,
                policy.heartbeat_duration,
              ],
              ["Cull Strategy", word(HEARTBEAT_CULL_STRATEGIES, policy.heartbeat_cull_strategy), policy.heartbeat_cull_strategy],
              [
                "Resurrection",
                word(HEARTBEAT_RESURRECTION_STRATEGIES, policy.heartbeat_resurrection_strategy),
                policy.heartbeat_resurrection_strategy,
              ],
            ]}
          />
        </Group>
      )}
      {policy.require_check_in && (
        <Group label="Check-in Configuration">
          <Badge>Check-in Required</Badge>
          <SetEntries
            columns="grid-cols-2"
            entries={[
              [
                "Interval",
                word(CHECK_IN_INTERVALS, policy.check_in_interval),
                policy.check_in_interval,
              ],
              ["Count", policy.check_in_interval_count, policy.check_in_interval_count],
            ]}
          />
        </Group>
      )}
    </div>
  );
}

export function PolicyDetailsDialog({
  open,
  onClose,
  record: policy,
  showAdvanced,
  onToggleAdvanced,
}: RecordDialogProps<PolicyResponse> & { showAdvanced: boolean; onToggleAdvanced: () => void }) {
  if (!policy) return null;
  return (
    <DetailsDialogFrame open={open} onClose={onClose} noun="Policy" className="sm:max-w-[32rem]">
      <DetailItem label="Policy Name">
        <span className="font-medium">{policy.name}</span>
      </DetailItem>
      <DetailItem label="Product">
        <Badge variant="secondary">
          <RecordName {...PRODUCT_NAMES} id={policy.product_id} />
        </Badge>
      </DetailItem>
      <CopyableItem label="Policy ID" value={policy.id} />
      <DetailPair>
        <DetailItem label="Duration">
          {policy.duration ? (
            <span className="inline-flex items-center gap-2">
              <Badge variant="outline">{formatPolicyDuration(policy.duration)}</Badge>
              <span className="text-xs text-muted-foreground">({policy.duration} seconds)</span>
            </span>
          ) : (
            "Unlimited"
          )}
        </DetailItem>
        <DetailItem label="Max Machines">{machineLimitText(policy.max_machines)}</DetailItem>
      </DetailPair>
      <DetailPair>
        <DetailItem label="Expiration Strategy">
          <Badge variant="outline">{termLabel(EXPIRATION_STRATEGIES, policy.expiration_strategy)}</Badge>
        </DetailItem>
        <DetailItem label="Authentication Strategy">
          <Badge variant="outline">{termLabel(AUTHENTICATION_STRATEGIES, policy.authentication_strategy)}</Badge>
        </DetailItem>
      </DetailPair>
      <DetailItem label="Policy Attributes">
        <AttributeBadges policy={policy} />
      </DetailItem>
      <DetailItem
        label="Advanced Settings"
        aside={
          <Button type="button" variant="ghost" size="sm" className="h-6 px-2 text-xs" onClick={onToggleAdvanced}>
            {showAdvanced ? "Hide" : "Show"}
            {showAdvanced ? <ChevronUpIcon /> : <ChevronDownIcon />}
          </Button>
        }
      >
        {showAdvanced && <AdvancedSettings policy={policy} />}
      </DetailItem>
      <MetadataBlock metadata={policy.metadata} />
      <RecordTimes record={policy} format={formatDateTime} />
    </DetailsDialogFrame>
  );
}
