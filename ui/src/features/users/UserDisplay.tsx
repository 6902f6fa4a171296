import type { UserResponse } from "./userApi";
import { Badge } from "@/components/ui/Badge";
import { cn } from "@/lib/utils";
import { findTerm, termLabel, type Term } from "@/lib/vocabulary";

type Named = Pick<UserResponse, "full_name" | "first_name" | "last_name">;

/** full_name, else first and last name joined, else the fallback. */
export function userDisplayName(user: Named, fallback = "Unnamed User"): string {
  if (user.full_name) return user.full_name;
  const joined = `${user.first_name ?? ""} ${user.last_name ?? ""}`.trim();
  return joined !== "" ? joined : fallback;
}

/** How toasts name a user: full_name, else the e-mail address. */
export function userToastName(user: Pick<UserResponse, "full_name" | "email">): string {
  return user.full_name || user.email;
}

const USER_STATUSES: readonly (Term & { variant: "default" | "secondary" | "destructive" })[] = [
  { value: "active", label: "Active", variant: "default" },
  { value: "inactive", label: "Inactive", variant: "secondary" },
  { value: "banned", label: "Banned", variant: "destructive" },
];

export function userStatusLabel(status: string): string {
  return termLabel(USER_STATUSES, status);
}

export function UserStatusBadge({ status }: { status: string }) {
  return <Badge variant={findTerm(USER_STATUSES, status)?.variant ?? "outline"}>{userStatusLabel(status)}</Badge>;
}

/** The roles the form offers, in order: value sent, text shown, badge tint. */
export const ROLE_OPTIONS = [
  { value: "user", label: "User", tint: "bg-indigo-100 text-indigo-800" },
  { value: "admin", label: "Admin", tint: "bg-red-100 text-red-800" },
  { value: "developer", label: "Developer", tint: "bg-blue-100 text-blue-800" },
  { value: "read-only", label: "Read Only", tint: "bg-gray-100 text-gray-800" },
  { value: "support-agent", label: "Support Agent", tint: "bg-cyan-100 text-cyan-800" },
  { value: "sales-agent", label: "Sales Agent", tint: "bg-pink-100 text-pink-800" },
] as const;

const GREY = "bg-gray-100 text-gray-800";

// Roles the service gives that the form does not offer.
const OTHER_ROLES = [
  { value: "environment", label: "Environment" },
  { value: "product", label: "Product" },
  { value: "license", label: "License" },
];
const ROLES = [...ROLE_OPTIONS, ...OTHER_ROLES];

/** A role as shown: its label, a role no label stands for as received. */
export function roleLabel(role: string): string {
  return termLabel(ROLES, role);
}

export function RoleBadge({ role, variant }: { role: string; variant?: "secondary" }) {
  const tint = ROLE_OPTIONS.find((option) => option.value === role)?.tint ?? GREY;
  return (
    <Badge variant={variant ?? "outline"} className={cn("border-transparent", tint)} data-role-tint={tint.split(" ")[0]}>
      {roleLabel(role)}
    </Badge>
  );
}
