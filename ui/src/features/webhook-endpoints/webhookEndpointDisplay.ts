// The event names and signature algorithms the endpoint form offers, and how they are shown.
import { findTerm, termLabel, upperCase, type Term } from "@/lib/vocabulary";

export const WebhookSubscriptionOptions: readonly Term[] = [
  { value: "*", label: "All Events" },
  { value: "account.billing.updated", label: "Account Billing Updated" },
  { value: "account.plan.updated", label: "Account Plan Updated" },
  { value: "account.updated", label: "Account Updated" },
  { value: "license.created", label: "License Created" },
  { value: "license.updated", label: "License Updated" },
  { value: "license.deleted", label: "License Deleted" },
  { value: "license.expired", label: "License Expired" },
  { value: "license.suspended", label: "License Suspended" },
  { value: "license.renewed", label: "License Renewed" },
  { value: "license.reinstated", label: "License Reinstated" },
  { value: "license.revoked", label: "License Revoked" },
  { value: "license.validation.succeeded", label: "License Validation Succeeded" },
  { value: "license.validation.failed", label: "License Validation Failed" },
  { value: "machine.created", label: "Machine Created" },
  { value: "machine.updated", label: "Machine Updated" },
  { value: "machine.deleted", label: "Machine Deleted" },
  { value: "machine.heartbeat.ping", label: "Machine Heartbeat Ping" },
  { value: "machine.heartbeat.reset", label: "Machine Heartbeat Reset" },
  { value: "machine.heartbeat.dead", label: "Machine Heartbeat Dead" },
  { value: "user.created", label: "User Created" },
  { value: "user.updated", label: "User Updated" },
  { value: "user.deleted", label: "User Deleted" },
  { value: "user.banned", label: "User Banned" },
  { value: "user.unbanned", label: "User Unbanned" },
];

export const SignatureAlgorithmOptions: readonly Term[] = [
  { value: "ed25519", label: "ED25519", hostName: "Ed25519" },
  { value: "rsa-pss-sha256", label: "RSA-PSS-SHA256", hostName: "RsaPssSha256" },
  { value: "rsa-sha256", label: "RSA-SHA256", hostName: "RsaSha256" },
];

/**
 * An algorithm as the list, the details and the form show it, however the host spells it; one
 * the form does not offer ("ecdsa-p256") reads in capitals as the others do.
 */
export function algorithmLabel(text: string): string {
  return termLabel(SignatureAlgorithmOptions, text, upperCase);
}

/**
 * The form value for a record's algorithm: the option the host's name stands for, else the text
 * as it came, which the form keeps and sends back unchanged.
 */
export function algorithmFormValue(recordText: string | null | undefined): string | undefined {
  if (!recordText) return undefined;
  return findTerm(SignatureAlgorithmOptions, recordText)?.value ?? recordText;
}

/**
 * An event name as shown: its label ("*" reads "All Events"); a name the form does not offer
 * reads in the same words ("policy.updated" is "Policy Updated").
 */
export function subscriptionText(value: string): string {
  return termLabel(WebhookSubscriptionOptions, value);
}

/** A text as its first `limit` characters and an empty rest when it is longer, else whole: the parts around "...". */
export function cutParts(text: string, limit: number): string[] {
  return text.length > limit ? [text.slice(0, limit), ""] : [text];
}

/** Shortens a text to `limit` characters followed by "..." when it is longer. */
export function cutText(text: string, limit: number): string {
  return cutParts(text, limit).join("...");
}

const UNPARSED_TARGET_LENGTH = 30;

/**
 * What the operator types to delete an endpoint: the URL's host name; the URL itself when it
 * parses without a host; a URL that does not parse, cut to 30 characters.
 */
export function endpointDeletionTarget(url: string): string {
  try {
    const host = new URL(url).hostname;
    return host !== "" ? host : url;
  } catch {
    return cutText(url, UNPARSED_TARGET_LENGTH);
  }
}
