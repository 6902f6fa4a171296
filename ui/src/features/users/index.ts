// What the other features may use of this one.
export type { UserResponse } from "./userApi";
export { USER_CHOICES, userEmail, userLookup } from "./userStore";
