import {
  ActivityIcon,
  AppleIcon,
  GlobeIcon,
  LaptopIcon,
  MonitorIcon,
  PackageIcon,
  SmartphoneIcon,
  type LucideIcon,
} from "lucide-react";
import type { MachineResponse } from "./machineApi";
import { Badge } from "@/components/ui/Badge";
import { findTerm, termLabel, type Term } from "@/lib/vocabulary";

const SHORT_ID_LENGTH = 8;

export function shortId(id: string): string {
  return id.slice(0, SHORT_ID_LENGTH);
}

/** Name, else hostname, else "Machine" and the short id; empty texts count as absent. */
export function machineDisplayName(machine: Pick<MachineResponse, "id" | "name" | "hostname">): string {
  return machine.name || machine.hostname || `Machine ${shortId(machine.id)}`;
}

/** What the operator types to deactivate: the trimmed name, else the short id (never the hostname). */
export function deactivationTarget(machine: Pick<MachineResponse, "id" | "name">): string {
  const name = machine.name?.trim() ?? "";
  return name !== "" ? name : shortId(machine.id);
}

const PLATFORM_ICONS: Record<string, LucideIcon> = {
  macos: AppleIcon,
  darwin: AppleIcon,
  windows: MonitorIcon,
  win32: MonitorIcon,
  linux: LaptopIcon,
  ios: SmartphoneIcon,
  android: SmartphoneIcon,
  web: GlobeIcon,
};

/** The platform's word before any "/", lower-cased, picks the icon (linux/amd64 is linux). */
export function platformIcon(platform: string): LucideIcon {
  const word = platform.toLowerCase().split("/")[0];
  return PLATFORM_ICONS[word] ?? PackageIcon;
}

export function PlatformIcon({ platform, className = "size-4" }: { platform: string; className?: string }) {
  const Icon = platformIcon(platform);
  return <Icon className={className} data-platform-icon={Icon.displayName} aria-hidden />;
}

const GREEN = "bg-green-100 text-green-800 hover:bg-green-200";

const STATUSES: readonly (Term & { variant: "default" | "destructive" | "secondary"; className?: string })[] = [
  { value: "ALIVE", label: "Alive", variant: "default", className: GREEN },
  { value: "RESURRECTED", label: "Resurrected", variant: "default", className: GREEN },
  { value: "DEAD", label: "Dead", variant: "destructive" },
  { value: "NOT_STARTED", label: "Not Started", variant: "secondary" },
];

/** A heartbeat status as shown, in any spelling; none reads "Unknown". */
export function heartbeatStatusLabel(status: string): string {
  return status === "" ? "Unknown" : termLabel(STATUSES, status);
}

/** Heartbeat status badge. */
export function HeartbeatStatusBadge({ status }: { status: string }) {
  const known = findTerm(STATUSES, status);
  return (
    <Badge variant={known?.variant ?? "outline"} className={known?.className} data-status={known ? known.value : "other"}>
      <ActivityIcon />
      {heartbeatStatusLabel(status)}
    </Badge>
  );
}

export function HeartbeatBadges({ machine, emptyAsNotStarted }: { machine: MachineResponse; emptyAsNotStarted: boolean }) {
  const status = emptyAsNotStarted && !machine.heartbeat_status ? "NOT_STARTED" : (machine.heartbeat_status ?? "");
  return (
    <div className="flex flex-wrap items-center gap-1.5">
      <HeartbeatStatusBadge status={status} />
      {machine.require_heartbeat && <Badge variant="outline">Heartbeat</Badge>}
    </div>
  );
}
