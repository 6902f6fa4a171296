import { AppleIcon, GlobeIcon, LaptopIcon, MonitorIcon, PackageIcon, SmartphoneIcon } from "lucide-react";
import type { DistributionStrategy } from "./productApi";
import { Badge } from "@/components/ui/Badge";
import { asReceived, termLabel } from "@/lib/vocabulary";

export const DISTRIBUTION_STRATEGIES: { value: DistributionStrategy; label: string }[] = [
  { value: "licensed", label: "Licensed" },
  { value: "open", label: "Open" },
  { value: "closed", label: "Closed" },
];

export const OFFERED_PLATFORMS: { value: string; label: string }[] = [
  { value: "macos", label: "macOS" },
  { value: "windows", label: "Windows" },
  { value: "linux", label: "Linux" },
  { value: "ios", label: "iOS" },
  { value: "android", label: "Android" },
  { value: "web", label: "Web" },
];

export function PlatformIcon({ platform }: { platform: string }) {
  const className = "size-3.5 shrink-0";
  switch (platform.toLowerCase()) {
    case "macos":
      return <AppleIcon className={className} />;
    case "windows":
      return <MonitorIcon className={className} />;
    case "linux":
      return <LaptopIcon className={className} />;
    case "ios":
    case "android":
      return <SmartphoneIcon className={className} />;
    case "web":
      return <GlobeIcon className={className} />;
    default:
      return <PackageIcon className={className} />;
  }
}

export function PlatformName({ platform }: { platform: string }) {
  return (
    <span className="inline-flex items-center gap-1">
      <PlatformIcon platform={platform} />
      {termLabel(OFFERED_PLATFORMS, platform, asReceived)}
    </span>
  );
}

const STRATEGY_BADGE = {
  licensed: "default",
  open: "secondary",
  closed: "destructive",
} as const;

export function DistributionBadge({ strategy, outline }: { strategy: string | null; outline?: boolean }) {
  if (!strategy) return <span className="text-muted-foreground">—</span>;
  const variant = outline ? "outline" : (STRATEGY_BADGE[strategy as DistributionStrategy] ?? "outline");
  return <Badge variant={variant}>{termLabel(DISTRIBUTION_STRATEGIES, strategy)}</Badge>;
}
