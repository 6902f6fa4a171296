import { describe, expect, it } from "vitest";
import { findTerm, optionsKeeping, termLabel, titleWords } from "@/lib/vocabulary";
import { licenseStatusLabel } from "@/features/licenses/LicenseDisplay";
import { heartbeatStatusLabel } from "@/features/machines/MachineDisplay";
import { AUTHENTICATION_STRATEGIES, EXPIRATION_BASES } from "@/features/policies/policyDisplay";
import { roleLabel, userStatusLabel } from "@/features/users/UserDisplay";
import { algorithmLabel, subscriptionText } from "@/features/webhook-endpoints/webhookEndpointDisplay";

const ALGORITHMS = [
  { value: "ed25519", label: "ED25519", hostName: "Ed25519" },
  { value: "rsa-pss-sha256", label: "RSA-PSS-SHA256", hostName: "RsaPssSha256" },
];

describe("service words", () => {
  it.each([
    ["ed25519", "ED25519"],
    ["Ed25519", "ED25519"],
    ["RSA_PSS_SHA256", "RSA-PSS-SHA256"],
    ["?", "?"],
    ["", ""],
  ])("%j reads %j", (text, label) => {
    expect(termLabel(ALGORITHMS, text)).toBe(label);
  });

  // A word no term stands for reads like the words of its kind, never as the service spells it.
  it.each([
    ["SESSION", "Session"],
    ["license.usage.incremented", "License Usage Incremented"],
    ["FROM_NEXT_FULL_MOON", "From Next Full Moon"],
    ["SomethingNew", "Something New"],
    ["admin-token", "Admin Token"],
    ["1_MINUTE_REVIVE", "1 Minute Revive"],
    ["...", "..."],
  ])("an unknown %j reads %j", (text, label) => {
    expect(titleWords(text)).toBe(label);
  });

  it("finds no word for nothing, and the value a spelling stands for", () => {
    expect(findTerm(ALGORITHMS, null)).toBeUndefined();
    expect(findTerm(ALGORITHMS, "")).toBeUndefined();
    expect(findTerm(ALGORITHMS, "RsaPssSha256")?.value).toBe("rsa-pss-sha256");
  });

  it("finds each vocabulary's own term for a text, however often it is asked", () => {
    const other = [{ value: "ed-25519", label: "Other" }];
    for (let round = 0; round < 2; round++) {
      expect(findTerm(ALGORITHMS, "ED25519")?.label).toBe("ED25519");
      expect(findTerm(other, "ED25519")?.label).toBe("Other");
      expect(findTerm(other, "RsaPssSha256")).toBeUndefined();
    }
  });

  it("keeps held values no option stands for, once each, after the options, under the label given", () => {
    expect(optionsKeeping(ALGORITHMS, ["ecdsa-p256", "ed25519", "ecdsa-p256", null, ""])).toEqual([
      ...ALGORITHMS,
      { value: "ecdsa-p256", label: "ecdsa-p256" },
    ]);
    expect(optionsKeeping(ALGORITHMS, ["ecdsa-p256"], algorithmLabel)).toEqual([
      ...ALGORITHMS,
      { value: "ecdsa-p256", label: "ECDSA-P256" },
    ]);
    expect(optionsKeeping(ALGORITHMS, [undefined])).toEqual(ALGORITHMS);
  });
});

// Each kind of word the screens show, as the host passes it on, known to the interface or not.
describe("the labels of each kind of service word", () => {
  it.each([
    ["event name", "license.created", "License Created", subscriptionText],
    ["event name", "*", "All Events", subscriptionText],
    ["event name", "policy.updated", "Policy Updated", subscriptionText],
    ["event name", "product.created", "Product Created", subscriptionText],
    ["event name", "license.usage.incremented", "License Usage Incremented", subscriptionText],
    ["algorithm", "Ed25519", "ED25519", algorithmLabel],
    ["algorithm", "RsaSha256", "RSA-SHA256", algorithmLabel],
    ["algorithm", "ecdsa-p256", "ECDSA-P256", algorithmLabel],
    ["authentication", "Token", "Token", (text: string) => termLabel(AUTHENTICATION_STRATEGIES, text)],
    ["authentication", "SESSION", "Session", (text: string) => termLabel(AUTHENTICATION_STRATEGIES, text)],
    ["expiration basis", "FROM_FIRST_USE", "From First Use", (text: string) => termLabel(EXPIRATION_BASES, text)],
    ["license status", "ACTIVE", "Active", licenseStatusLabel],
    ["license status", "active", "Active", licenseStatusLabel],
    ["license status", "EXPIRING", "Expiring", licenseStatusLabel],
    ["license status", "BANNED", "Banned", licenseStatusLabel],
    ["license status", "LAPSED", "Lapsed", licenseStatusLabel],
    ["user status", "banned", "Banned", userStatusLabel],
    ["user status", "INACTIVE", "Inactive", userStatusLabel],
    ["role", "sales-agent", "Sales Agent", roleLabel],
    ["role", "environment", "Environment", roleLabel],
    ["role", "billing-agent", "Billing Agent", roleLabel],
    ["heartbeat", "NOT_STARTED", "Not Started", heartbeatStatusLabel],
    ["heartbeat", "alive", "Alive", heartbeatStatusLabel],
    ["heartbeat", "", "Unknown", heartbeatStatusLabel],
  ])("the %s %j reads %j", (_, text, shown, label) => {
    expect(label(text)).toBe(shown);
  });
});
