import { mutation, query, type UpdateInput } from "@/api/common";
import type {
  CreatePolicyRequestDto,
  ListPoliciesRequestDto,
  PolicyResponse,
  UpdatePolicyRequestDto,
} from "@/api/records";

export type { CreatePolicyRequestDto, PolicyResponse, UpdatePolicyRequestDto };
export type PolicyListFilters = ListPoliciesRequestDto;

export const policyApi = {
  list: query<PolicyListFilters | null, PolicyResponse[]>("policy.list_policies"),
  get: query<string, PolicyResponse>("policy.get_policy"),
  create: mutation<CreatePolicyRequestDto, PolicyResponse>("policy.create_policy"),
  update: mutation<UpdateInput<UpdatePolicyRequestDto>, PolicyResponse>("policy.update_policy"),
  delete: mutation<string, null>("policy.delete_policy"),
};
