import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppProviders } from "@/app/AppProviders";
import { AppRouter } from "@/app/AppRouter";
import { AppRoutes, preloadFirstScreens, preloadScreens } from "@/app/AppRoutes";
import { reportFirstPaint } from "@/app/firstPaint";
import { installPageGuards } from "@/app/pageGuards";
import { watchDialogOpeners } from "@/components/ui/focusLayers";
import { ProcedureClient } from "@/rpc/client";
import { shellTransport } from "@/rpc/shellTransport";
import { createQueryClient } from "@/stores/queryClient";
import "./index.css";

const client = new ProcedureClient(shellTransport);
const queryClient = createQueryClient();

preloadFirstScreens();
installPageGuards();
watchDialogOpeners();

createRoot(document.getElementById("root") as HTMLElement).render(
  <StrictMode>
    <AppRouter>
      <div className="h-full">
        <AppProviders client={client} queryClient={queryClient}>
          <AppRoutes />
        </AppProviders>
      </div>
    </AppRouter>
  </StrictMode>,
);

reportFirstPaint();
// The other screens' code once the first frame is drawn, so that it does not delay that frame.
requestAnimationFrame(() => setTimeout(preloadScreens, 0));
