import { ChevronDownIcon, ChevronUpIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import type { AccountConfig } from "@/api/settings";
import { Badge } from "@/components/ui/Badge";
import { Button } from "@/components/ui/Button";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/Card";
import { termLabel } from "@/lib/vocabulary";
import { permissionView } from "./permissionList";

function Field({ label, children, aside }: { label: string; children: ReactNode; aside?: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <div className="flex items-center justify-between">
        <div className="text-xs font-medium tracking-wide text-muted-foreground uppercase">{label}</div>
        {aside}
      </div>
      <div className="text-sm">{children}</div>
    </div>
  );
}

export function AccountInformationCard({ account }: { account: AccountConfig }) {
  const [expanded, setExpanded] = useState(false);
  const permissions = account.permissions ?? [];
  const view = permissionView(permissions, expanded);

  return (
    <Card>
      <CardHeader>
        <CardTitle>Account Information</CardTitle>
      </CardHeader>
      <CardContent className="space-y-5">
        <Field label="Account Name">{account.name}</Field>
        <Field label="Account ID">
          <span className="font-mono break-all">{account.account_id}</span>
        </Field>
        <div className="grid grid-cols-2 gap-4">
          <Field label="Domain">{account.domain}</Field>
          {account.token_kind && (
            <Field label="Token Type">
              <Badge>{termLabel([], account.token_kind)}</Badge>
            </Field>
          )}
        </div>
        {permissions.length > 0 && (
          <Field
            label="Permissions"
            aside={
              view.toggleText && (
                <Button variant="ghost" size="sm" className="h-6 px-2 text-xs" onClick={() => setExpanded(!expanded)}>
                  {view.toggleText}
                  {expanded ? <ChevronUpIcon /> : <ChevronDownIcon />}
                </Button>
              )
            }
          >
            <div className="flex flex-wrap gap-1.5">
              {view.shown.map((permission) => (
                <Badge key={permission} variant="outline" className="font-mono">
                  {permission}
                </Badge>
              ))}
              {view.moreBadge && <Badge variant="secondary">{view.moreBadge}</Badge>}
            </div>
          </Field>
        )}
      </CardContent>
    </Card>
  );
}
