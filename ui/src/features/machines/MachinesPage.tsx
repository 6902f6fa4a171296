import type { MachineResponse } from "./machineApi";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { DeactivateMachineDialog } from "./DeactivateMachineDialog";
import { MachineDetailsDialog } from "./MachineDetailsDialog";
import { CreateMachineDialog, EditMachineDialog } from "./MachineFormDialogs";
import { MachineTable } from "./MachineTable";
import { ResetHeartbeatDialog } from "./ResetHeartbeatDialog";
import { licenseLookup } from "@/features/licenses";
import { productLookup } from "@/features/products";
import { machineStore } from "./machineStore";

const RESET_HEARTBEAT = "reset_heartbeat";

export function MachinesPage() {
  // The filter's products and the create form's licenses.
  productLookup.useChoices();
  licenseLookup.useChoices();
  const dialogs = usePageDialogState<MachineResponse>("machines");

  const close = dialogs.closeAll;
  const actions = {
    onCreate: dialogs.openCreate,
    onView: dialogs.openView,
    onEdit: dialogs.openEdit,
    onResetHeartbeat: (machine: MachineResponse) => dialogs.open(RESET_HEARTBEAT, machine),
    onDeactivate: dialogs.openDelete,
  };
  return (
    <PagedListPage
      store={machineStore}
      title="Machines"
      loadingWhileIdle
      skeleton={{ columns: 6, rows: 5 }}
      table={(pages) => <MachineTable pages={pages} actions={actions} />}
    >
      <CreateMachineDialog open={dialogs.isOpen("create")} onClose={close} />
      <MachineDetailsDialog {...dialogs.props("view")} />
      <EditMachineDialog {...dialogs.props("edit")} />
      <ResetHeartbeatDialog {...dialogs.props(RESET_HEARTBEAT)} />
      <DeactivateMachineDialog {...dialogs.props("delete")} />
    </PagedListPage>
  );
}
