import { describe, expect, it } from "vitest";
import { findTerm, optionsKeeping, termLabel } from "@/lib/vocabulary";

const ALGORITHMS = [
  { value: "ed25519", label: "ED25519", hostName: "Ed25519" },
  { value: "rsa-pss-sha256", label: "RSA-PSS-SHA256", hostName: "RsaPssSha256" },
];
const EVENTS = [{ value: "*", label: "All Events" }, { value: "license.created", label: "License Created" }];

describe("service words", () => {
  it.each([
    ["ed25519", "ED25519", ALGORITHMS],
    ["Ed25519", "ED25519", ALGORITHMS],
    ["RSA_PSS_SHA256", "RSA-PSS-SHA256", ALGORITHMS],
    ["ecdsa-p256", "ecdsa-p256", ALGORITHMS],
    ["*", "All Events", EVENTS],
    ["license.created", "License Created", EVENTS],
    ["?", "?", EVENTS],
  ])("%s reads %s", (text, label, terms) => {
    expect(termLabel(terms, text)).toBe(label);
  });

  it("finds no word for nothing, and the value a spelling stands for", () => {
    expect(findTerm(ALGORITHMS, null)).toBeUndefined();
    expect(findTerm(ALGORITHMS, "")).toBeUndefined();
    expect(findTerm(ALGORITHMS, "RsaPssSha256")?.value).toBe("rsa-pss-sha256");
  });

  it("keeps held values no option stands for, once each, after the options", () => {
    expect(optionsKeeping(ALGORITHMS, ["ecdsa-p256", "ed25519", "ecdsa-p256", null, ""])).toEqual([
      ...ALGORITHMS,
      { value: "ecdsa-p256", label: "ecdsa-p256" },
    ]);
    expect(optionsKeeping(ALGORITHMS, [undefined])).toEqual(ALGORITHMS);
  });
});
