// What the other features may use of this one.
export type { UserResponse } from "./userApi";
export { userEmail, userLookup } from "./userStore";
