import { useQuery, useQueryClient } from "@tanstack/react-query";
import { TriangleAlertIcon, XIcon } from "lucide-react";
import { settingsApi } from "@/api/settings";
import { Alert, AlertDescription, AlertTitle } from "@/components/ui/Alert";
import { Button } from "@/components/ui/Button";
import { cn } from "@/lib/utils";
import { useProcedureClient } from "@/stores/procedureClientContext";

const NOTICE_KEY = [settingsApi.getStoreNotice.path] as const;

/**
 * What the host found wrong with the settings file at start-up and where the file is, until the
 * operator dismisses it; the host tells it once per run, so dismissing it forgets it. Shown on the
 * welcome screen and above every screen of an account: a folder that takes no change keeps the
 * accounts saved there.
 */
export function StoreNotice({ className }: { className?: string }) {
  const client = useProcedureClient();
  const queryClient = useQueryClient();
  const { data: notice } = useQuery({
    queryKey: NOTICE_KEY,
    queryFn: () => settingsApi.getStoreNotice(client),
    staleTime: Infinity,
    retry: false,
  });
  if (!notice) return null;
  return (
    <Alert variant="destructive" className={cn("pr-12 text-left", className)}>
      <TriangleAlertIcon />
      <AlertTitle>{notice.unwritable ? "Changes to your accounts cannot be saved" : "Your saved accounts could not be loaded"}</AlertTitle>
      <AlertDescription>
        <p>{notice.message}</p>
        <p>
          {notice.unwritable ? "Settings file: " : "Old file: "}
          <code className="break-all">{notice.file}</code>
        </p>
      </AlertDescription>
      <Button
        variant="ghost"
        size="iconSm"
        aria-label="Dismiss"
        className="absolute top-2 right-2"
        onClick={() => queryClient.setQueryData(NOTICE_KEY, null)}
      >
        <XIcon />
      </Button>
    </Alert>
  );
}
