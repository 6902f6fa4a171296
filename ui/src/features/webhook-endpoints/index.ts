// What the other features may use of this one.
export { cutParts, subscriptionText } from "./webhookEndpointDisplay";
