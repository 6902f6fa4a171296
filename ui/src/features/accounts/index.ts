// What the other features may use of this one.
export { AddAccountDialog } from "./AddAccountDialog";
export { StoreNotice } from "./StoreNotice";
