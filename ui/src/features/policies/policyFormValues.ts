import { z } from "zod";
import type { JsonObject } from "@/api/common";
import type { CreatePolicyRequestDto, PolicyResponse, UpdatePolicyRequestDto } from "./policyApi";
import { blankOrJson, isBlankOrJson, jsonToText } from "@/components/forms/jsonText";
import {
  AUTHENTICATION_STRATEGIES,
  CHECK_IN_INTERVALS,
  EXPIRATION_STRATEGIES,
  LEASING_STRATEGIES,
  MATCHING_STRATEGIES,
  OVERAGE_STRATEGIES,
  TRANSFER_STRATEGIES,
  UNIQUENESS_STRATEGIES,
  strategyValueOf,
  type StrategyOption,
} from "./policyDisplay";

const positive = (message: string) => z.number().positive(message).nullable();
const text = z.string().nullable();

export const policyFormSchema = z.object({
  name: z.string().min(1, "Policy name is required").min(2, "Policy name must be at least 2 characters"),
  product_id: z.string(),
  duration: positive("Duration must be positive"),
  max_machines: positive("Max machines must be positive"),
  strict: z.boolean(),
  floating: z.boolean(),
  protected: z.boolean(),
  encrypted: z.boolean(),
  expiration_strategy: z.string(),
  authentication_strategy: z.string(),
  metadata: z.string().refine(isBlankOrJson, "Must be valid JSON"),
  require_heartbeat: z.boolean(),
  heartbeat_duration: positive("Heartbeat duration must be positive"),
  heartbeat_cull_strategy: text,
  heartbeat_resurrection_strategy: text,
  heartbeat_basis: text,
  require_check_in: z.boolean(),
  check_in_interval: text,
  check_in_interval_count: positive("Check-in interval count must be positive"),
  max_processes: positive("Max processes must be positive"),
  max_cores: positive("Max cores must be positive"),
  max_uses: positive("Max uses must be positive"),
  max_users: positive("Max users must be positive"),
  machine_uniqueness_strategy: text,
  component_uniqueness_strategy: text,
  machine_matching_strategy: text,
  component_matching_strategy: text,
  expiration_basis: text,
  renewal_basis: text,
  machine_leasing_strategy: text,
  process_leasing_strategy: text,
  overage_strategy: text,
  transfer_strategy: text,
  use_pool: z.boolean(),
  max_licenses: positive("Max licenses must be positive"),
});

export type PolicyFormValues = z.infer<typeof policyFormSchema>;

export const CREATE_POLICY_VALUES: PolicyFormValues = {
  name: "",
  product_id: "",
  duration: null,
  max_machines: null,
  strict: false,
  floating: false,
  protected: false,
  encrypted: false,
  expiration_strategy: "RESTRICT_ACCESS",
  authentication_strategy: "TOKEN",
  metadata: "",
  require_heartbeat: false,
  heartbeat_duration: null,
  heartbeat_cull_strategy: null,
  heartbeat_resurrection_strategy: null,
  heartbeat_basis: null,
  require_check_in: false,
  check_in_interval: null,
  check_in_interval_count: null,
  max_processes: null,
  max_cores: null,
  max_uses: null,
  max_users: null,
  machine_uniqueness_strategy: null,
  component_uniqueness_strategy: null,
  machine_matching_strategy: null,
  component_matching_strategy: null,
  expiration_basis: null,
  renewal_basis: null,
  machine_leasing_strategy: null,
  process_leasing_strategy: null,
  overage_strategy: null,
  transfer_strategy: null,
  use_pool: false,
  max_licenses: null,
};

/** The choices whose record texts are the host's names of the form's values. */
export const STRATEGY_FIELDS: Partial<Record<keyof PolicyFormValues, StrategyOption[]>> = {
  expiration_strategy: EXPIRATION_STRATEGIES,
  authentication_strategy: AUTHENTICATION_STRATEGIES,
  machine_uniqueness_strategy: UNIQUENESS_STRATEGIES,
  component_uniqueness_strategy: UNIQUENESS_STRATEGIES,
  machine_matching_strategy: MATCHING_STRATEGIES,
  component_matching_strategy: MATCHING_STRATEGIES,
  overage_strategy: OVERAGE_STRATEGIES,
  transfer_strategy: TRANSFER_STRATEGIES,
  machine_leasing_strategy: LEASING_STRATEGIES,
  process_leasing_strategy: LEASING_STRATEGIES,
  check_in_interval: CHECK_IN_INTERVALS,
};

/**
 * The edit form's values: the record's, with anything that reads as false falling back to the
 * create value, and strategy texts mapped to the options they name.
 */
export function policyFormValuesOf(policy: PolicyResponse): PolicyFormValues {
  const values = { ...CREATE_POLICY_VALUES } as Record<string, unknown>;
  const record = policy as unknown as Record<string, unknown>;
  for (const key of Object.keys(CREATE_POLICY_VALUES) as (keyof PolicyFormValues)[]) {
    if (key === "metadata") continue;
    const value = record[key];
    if (!value) continue;
    const vocabulary = STRATEGY_FIELDS[key];
    values[key] = vocabulary ? strategyValueOf(vocabulary, value as string) : value;
  }
  values.metadata = jsonToText(policy.metadata);
  return values as PolicyFormValues;
}

export function policyCreateInput(values: PolicyFormValues): CreatePolicyRequestDto {
  return {
    ...values,
    heartbeat_cull_strategy: null,
    heartbeat_resurrection_strategy: null,
    metadata: blankOrJson(values.metadata) as JsonObject | null,
  };
}

export function policyUpdateChanges(values: PolicyFormValues): UpdatePolicyRequestDto {
  const { product_id, encrypted, use_pool, max_licenses, ...changes } = values;
  void product_id;
  void encrypted;
  void use_pool;
  void max_licenses;
  return { ...changes, metadata: blankOrJson(values.metadata) as JsonObject | null };
}

/** JSON text with object members in one order, so equal values compare equal. */
function canonicalJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(canonicalJson).join(",")}]`;
  if (value && typeof value === "object") {
    const entries = Object.entries(value).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
    return `{${entries.map(([key, member]) => `${JSON.stringify(key)}:${canonicalJson(member)}`).join(",")}}`;
  }
  return JSON.stringify(value ?? null);
}

function comparable(values: PolicyFormValues, key: keyof PolicyFormValues): string {
  if (key === "metadata") return isBlankOrJson(values.metadata) ? canonicalJson(blankOrJson(values.metadata)) : values.metadata;
  return canonicalJson(values[key] ?? null);
}

/**
 * The fields the operator changed that the updated record does not show as asked: a change the
 * service did not take (an emptied limit or metadata is sent as null, which keeps the old value).
 */
export function droppedPolicyChanges(
  before: PolicyFormValues,
  asked: PolicyFormValues,
  after: PolicyResponse,
): (keyof PolicyFormValues)[] {
  const saved = policyFormValuesOf(after);
  const sent = Object.keys(policyUpdateChanges(asked)) as (keyof PolicyFormValues)[];
  return sent.filter(
    (key) => comparable(asked, key) !== comparable(before, key) && comparable(saved, key) !== comparable(asked, key),
  );
}
