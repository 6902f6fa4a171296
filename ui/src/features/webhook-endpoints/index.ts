// What the other features may use of this one.
export { cutText, subscriptionText } from "./webhookEndpointDisplay";
