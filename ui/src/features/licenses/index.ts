// What the other features may use of this one.
export type { LicenseResponse } from "./licenseApi";
export { licenseLookup } from "./licenseStore";
