import {
  ActivityIcon,
  BoxIcon,
  KeyIcon,
  MonitorIcon,
  SettingsIcon,
  ShieldIcon,
  UsersIcon,
  WebhookIcon,
  type LucideIcon,
} from "lucide-react";

export interface NavigationItem {
  title: string;
  path: string;
  icon: LucideIcon;
}

export interface NavigationGroup {
  label: string;
  items: NavigationItem[];
}

export const NAVIGATION: NavigationGroup[] = [
  {
    label: "Licensing",
    items: [
      { title: "Products", path: "products", icon: BoxIcon },
      { title: "Policies", path: "policies", icon: ShieldIcon },
      { title: "Licenses", path: "licenses", icon: KeyIcon },
      { title: "Machines", path: "machines", icon: MonitorIcon },
      { title: "Users", path: "users", icon: UsersIcon },
    ],
  },
  {
    label: "Webhooks",
    items: [
      { title: "Endpoints", path: "webhook-endpoints", icon: WebhookIcon },
      { title: "Events", path: "webhook-events", icon: ActivityIcon },
    ],
  },
  { label: "Account", items: [{ title: "Settings", path: "settings", icon: SettingsIcon }] },
];

export function pagePath(segment: string, page: string): string {
  return `/dashboard/${segment}/${page}`;
}

/**
 * Where a switch to another account leads: the same page below the new record id when the
 * current path lies below an account, else that account's home.
 */
export function pathAfterSwitch(currentPath: string, newRecordId: string): string {
  const match = /^\/dashboard\/([^/]+)/.exec(currentPath);
  if (!match) return `/dashboard/${newRecordId}`;
  const rest = currentPath.replace(`/dashboard/${match[1]}`, "");
  return `/dashboard/${newRecordId}${rest}`;
}
