import { describe, expect, it } from "vitest";
import type { PolicyResponse } from "@/features/policies/policyApi";
import {
  droppedPolicyChanges,
  policyFormValuesOf,
  policyUpdateChanges,
} from "@/features/policies/policyFormValues";
import { termLabel } from "@/lib/vocabulary";
import {
  EXPIRATION_BASES,
  EXPIRATION_STRATEGIES,
  HEARTBEAT_RESURRECTION_STRATEGIES,
  OVERAGE_STRATEGIES,
  UNIQUENESS_STRATEGIES,
  formatPolicyDuration,
  strategyValueOf,
} from "@/features/policies/policyDisplay";

const DAY = 86_400;

describe("policy duration wording", () => {
  it.each([
    [null, "Unlimited"],
    [0, "Unlimited"],
    [1, "1 second"],
    [59, "59 seconds"],
    [60, "1 minute"],
    [90, "1 minute 30 seconds"],
    [3_600, "1 hour"],
    [DAY, "1 day"],
    [DAY + 3_600, "1 day 1 hour"],
    [14 * DAY, "14 days"],
    [30 * DAY, "1 month"],
    [360 * DAY, "12 months"],
    [364 * DAY, "12 months 4 days"],
    [365 * DAY, "1 year"],
    [366 * DAY, "1 year"],
    [395 * DAY, "1 year 1 month"],
  ])("%s seconds read %j", (seconds, text) => {
    expect(formatPolicyDuration(seconds)).toBe(text);
  });
});

describe("strategy labels and values", () => {
  // The host's names, the form's constants and the service's own words read alike.
  it.each([
    ["RestrictAccess", EXPIRATION_STRATEGIES, "Restrict Access"],
    ["REVOKE_ACCESS", EXPIRATION_STRATEGIES, "Revoke Access"],
    ["Allow125xOverage", OVERAGE_STRATEGIES, "Allow 1.25x"],
    ["ALLOW_1_5_X_OVERAGE", OVERAGE_STRATEGIES, "Allow 1.5x"],
    ["UniquePerAccount", UNIQUENESS_STRATEGIES, "Per Account"],
    ["FROM_CREATION", EXPIRATION_BASES, "From Creation"],
    ["5_MINUTE_REVIVE", HEARTBEAT_RESURRECTION_STRATEGIES, "Revive Within 5 Minutes"],
    ["FROM_NEXT_FULL_MOON", EXPIRATION_BASES, "From Next Full Moon"],
  ])("%s reads its label", (text, terms, label) => {
    expect(termLabel(terms, text)).toBe(label);
  });

  it.each([
    ["Allow125xOverage", "ALLOW_1_25_X_OVERAGE"],
    ["Allow2xOverage", "ALLOW_2_X_OVERAGE"],
    ["no_overage", "NO_OVERAGE"],
    ["ALWAYS_ALLOW_OVERAGE", "ALWAYS_ALLOW_OVERAGE"],
    ["SomethingNew", "SomethingNew"],
    [null, null],
  ])("the record text %j starts the form at %j", (text, value) => {
    expect(strategyValueOf(OVERAGE_STRATEGIES, text)).toBe(value);
  });
});

const POLICY: PolicyResponse = {
  id: "pol-1",
  name: "Annual",
  duration: 365 * DAY,
  strict: true,
  floating: false,
  require_heartbeat: false,
  heartbeat_duration: null,
  heartbeat_cull_strategy: "DEACTIVATE_DEAD",
  heartbeat_resurrection_strategy: null,
  heartbeat_basis: "FROM_FIRST_PING",
  machine_uniqueness_strategy: "UniquePerLicense",
  component_uniqueness_strategy: null,
  machine_matching_strategy: "MatchAny",
  component_matching_strategy: null,
  expiration_strategy: "RevokeAccess",
  expiration_basis: null,
  renewal_basis: null,
  authentication_strategy: "License",
  machine_leasing_strategy: "PerLicense",
  process_leasing_strategy: "PerMachine",
  overage_strategy: "Allow15xOverage",
  transfer_strategy: "KeepExpiry",
  max_machines: 5,
  max_processes: null,
  max_cores: 0,
  max_uses: null,
  encrypted: false,
  protected: false,
  require_check_in: true,
  check_in_interval: "week",
  check_in_interval_count: 2,
  use_pool: false,
  max_licenses: null,
  max_users: null,
  metadata: { b: 1, a: [1, 2] },
  created: "2026-01-01T00:00:00Z",
  updated: "2026-01-02T00:00:00Z",
  product_id: "prod-1",
};

describe("policy edit form", () => {
  it("starts from the record with every strategy on its option", () => {
    const values = policyFormValuesOf(POLICY);
    expect(values).toMatchObject({
      expiration_strategy: "REVOKE_ACCESS",
      authentication_strategy: "LICENSE",
      machine_uniqueness_strategy: "UNIQUE_PER_LICENSE",
      machine_matching_strategy: "MATCH_ANY",
      machine_leasing_strategy: "PER_LICENSE",
      process_leasing_strategy: "PER_MACHINE",
      overage_strategy: "ALLOW_1_5_X_OVERAGE",
      transfer_strategy: "KEEP_EXPIRY",
      check_in_interval: "week",
      heartbeat_cull_strategy: "DEACTIVATE_DEAD",
      max_machines: 5,
      max_cores: null,
      metadata: '{\n  "b": 1,\n  "a": [\n    1,\n    2\n  ]\n}',
    });
  });

  it("sends every field but those fixed at creation", () => {
    const changes = policyUpdateChanges(policyFormValuesOf(POLICY));
    expect(Object.keys(changes)).toHaveLength(31);
    for (const key of ["product_id", "encrypted", "use_pool", "max_licenses"]) expect(changes).not.toHaveProperty(key);
    expect(changes.metadata).toEqual({ b: 1, a: [1, 2] });
  });

  it.each([
    ["nothing changed", {}, {}, []],
    ["a new name that was saved", { name: "Yearly" }, { name: "Yearly" }, []],
    ["an emptied limit the service kept", { max_machines: null }, {}, ["max_machines"]],
    ["emptied metadata the service kept", { metadata: "" }, {}, ["metadata"]],
    ["metadata saved with its members reordered", { metadata: '{"a":[1,2],"b":1}' }, {}, []],
    ["a limit raised as asked", { max_machines: 10 }, { max_machines: 10 }, []],
    ["a strategy saved in the host's spelling", { overage_strategy: "NO_OVERAGE" }, { overage_strategy: "NoOverage" }, []],
  ])("names the changes not saved: %s", (_, asked, saved, dropped) => {
    const before = policyFormValuesOf(POLICY);
    expect(droppedPolicyChanges(before, { ...before, ...asked }, { ...POLICY, ...saved })).toEqual(dropped);
  });
});
