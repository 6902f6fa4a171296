import { useQuery } from "@tanstack/react-query";
import type { AnyProcedure } from "@/api/common";
import { licenseApi, type LicenseListOptions, type LicenseResponse } from "@/api/license";
import { machineApi, type MachineListFiltersDto, type MachineResponse } from "@/api/machine";
import { policyApi, type PolicyListFilters, type PolicyResponse } from "@/api/policy";
import { productApi, type ProductListFilters, type ProductResponse } from "@/api/product";
import { serviceInfoApi } from "@/api/service_info";
import { userApi, type ListUsersFiltersDto, type UserResponse } from "@/api/user";
import { webhookEndpointApi, type WebhookEndpointResponse } from "@/api/webhook_endpoint";
import {
  webhookEventsApi,
  type ListWebhookEventsRequestDto,
  type WebhookEventResponse,
} from "@/api/webhook_events";
import { useActiveAccountId } from "./accounts";
import { useProcedureClient } from "./procedureClientContext";
import { queryKeys } from "./queryKeys";
import { DEFAULT_PAGE_SIZE, defineResourceStore, pageSizeOrDefault, type ChangeDefinition } from "./resourceStore";

// One store per kind of resource. Screens read and change data only through these.

function change(procedure: AnyProcedure, event: string, failureText: string): ChangeDefinition {
  return { procedure, event, failureText };
}

/** Paging by the filter's limit, with limit and page_size both set to the page size. */
function pagedByLimit<F extends { limit?: number | null }>(extra: (filters: F) => object) {
  return {
    pageSize: (filters: F) => pageSizeOrDefault(filters.limit),
    pageInput: (filters: F, pageNumber: number, pageSize: number) => ({
      limit: pageSize,
      page_size: pageSize,
      page_number: pageNumber,
      ...extra(filters),
    }),
  };
}

function orNull<F, K extends keyof F>(filters: F, keys: readonly K[]) {
  return Object.fromEntries(keys.map((key) => [key, filters[key] ?? null]));
}

export const LICENSE_FILTERS: LicenseListOptions = {
  limit: null,
  page_number: null,
  // The service's largest page: a long list is reached in as few requests as it allows.
  page_size: DEFAULT_PAGE_SIZE,
  status: null,
  product: null,
  policy: null,
  owner: null,
  user: null,
};

export const licenseStore = defineResourceStore<LicenseResponse, LicenseListOptions, string>({
  name: "licenses",
  list: licenseApi.list,
  initialFilters: LICENSE_FILTERS,
  paged: {
    pageSize: (filters) => pageSizeOrDefault(filters.page_size),
    pageInput: (filters, pageNumber, pageSize) => ({
      limit: filters.limit ?? null,
      page_number: pageNumber,
      page_size: pageSize,
      ...orNull(filters, ["status", "product", "policy", "owner", "user"] as const),
    }),
  },
  changes: {
    create: change(licenseApi.create, "License Created", "License creation failed:"),
    update: change(licenseApi.update, "License Updated", "License update failed:"),
    delete: change(licenseApi.delete, "License Deleted", "License deletion failed:"),
    suspend: change(licenseApi.suspend, "License Suspended", "License suspension failed:"),
    reinstate: change(
      licenseApi.reinstate,
      "License Reinstated",
      "License reinstatement failed:",
    ),
    renew: change(licenseApi.renew, "License Renewed", "License renewal failed:"),
    revoke: change(licenseApi.revoke, "License Revoked", "License revocation failed:"),
  },
  refetchAfterChange: true,
});

export const POLICY_FILTERS: PolicyListFilters = {
  limit: 20,
  page_size: null,
  page_number: null,
  product_id: null,
};

export const policyStore = defineResourceStore<PolicyResponse, PolicyListFilters, string>({
  name: "policies",
  list: policyApi.list,
  initialFilters: POLICY_FILTERS,
  paged: pagedByLimit((filters: PolicyListFilters) => orNull(filters, ["product_id"] as const)),
  changes: {
    create: change(policyApi.create, "Policy Created", "Policy creation failed:"),
    update: change(policyApi.update, "Policy Updated", "Policy update failed:"),
    delete: change(policyApi.delete, "Policy Deleted", "Policy deletion failed:"),
  },
  refetchAfterChange: true,
});

export const PRODUCT_FILTERS: ProductListFilters = { limit: 20, page_size: null, page_number: null };

export const productStore = defineResourceStore<ProductResponse, ProductListFilters, string>({
  name: "products",
  list: productApi.list,
  initialFilters: PRODUCT_FILTERS,
  paged: pagedByLimit(() => ({})),
  changes: {
    create: change(productApi.create, "Product Created", "Product creation failed:"),
    update: change(productApi.update, "Product Updated", "Product update failed:"),
    delete: change(productApi.delete, "Product Deleted", "Product deletion failed:"),
  },
  refetchAfterChange: true,
});

const MACHINE_FILTER_KEYS = [
  "license",
  "user",
  "platform",
  "name",
  "hostname",
  "ip",
  "fingerprint",
  "metadata",
  "product",
  "owner",
  "group",
] as const;

export const MACHINE_FILTERS: MachineListFiltersDto = {
  limit: 20,
  page_size: null,
  page_number: null,
  ...(Object.fromEntries(MACHINE_FILTER_KEYS.map((key) => [key, null])) as object),
};

export const machineStore = defineResourceStore<MachineResponse, MachineListFiltersDto, string>({
  name: "machines",
  list: machineApi.list,
  initialFilters: MACHINE_FILTERS,
  paged: pagedByLimit((filters: MachineListFiltersDto) => orNull(filters, MACHINE_FILTER_KEYS)),
  changes: {
    create: change(machineApi.create, "Machine Created", "Machine creation failed:"),
    update: change(machineApi.update, "Machine Updated", "Machine update failed:"),
    deactivate: change(
      machineApi.deactivate,
      "Machine Deactivated",
      "Machine deactivation failed:",
    ),
    resetHeartbeat: change(
      machineApi.resetHeartbeat,
      "Machine Heartbeat Reset",
      "Machine heartbeat reset failed:",
    ),
  },
  refetchAfterChange: true,
});

const USER_FILTER_KEYS = ["status", "assigned", "product", "group", "roles", "metadata"] as const;

export const USER_FILTERS: ListUsersFiltersDto = {
  limit: 20,
  page_size: null,
  page_number: null,
  ...(Object.fromEntries(USER_FILTER_KEYS.map((key) => [key, null])) as object),
};

export const userStore = defineResourceStore<UserResponse, ListUsersFiltersDto, string>({
  name: "users",
  list: userApi.list,
  initialFilters: USER_FILTERS,
  paged: pagedByLimit((filters: ListUsersFiltersDto) => orNull(filters, USER_FILTER_KEYS)),
  changes: {
    create: change(userApi.create, "User Created", "User creation failed:"),
    update: change(userApi.update, "User Updated", "User update failed:"),
    delete: change(userApi.delete, "User Deleted", "User deletion failed:"),
    ban: change(userApi.ban, "User Banned", "User ban failed:"),
    unban: change(userApi.unban, "User Unbanned", "User unban failed:"),
  },
  refetchAfterChange: true,
});

export const webhookEndpointStore = defineResourceStore<WebhookEndpointResponse, Record<string, unknown>, string>({
  name: "webhookEndpoints",
  list: webhookEndpointApi.list,
  initialFilters: {},
  oneRequest: true,
  changes: {
    create: change(
      webhookEndpointApi.create,
      "Webhook Endpoint Created",
      "Webhook endpoint creation failed:",
    ),
    update: change(
      webhookEndpointApi.update,
      "Webhook Endpoint Updated",
      "Webhook endpoint update failed:",
    ),
    delete: change(
      webhookEndpointApi.delete,
      "Webhook Endpoint Deleted",
      "Webhook endpoint deletion failed:",
    ),
  },
  refetchAfterChange: true,
});

export const WEBHOOK_EVENT_FILTERS: ListWebhookEventsRequestDto = { limit: 20, page_size: null, page_number: null };

export const webhookEventStore = defineResourceStore<WebhookEventResponse, ListWebhookEventsRequestDto, string>({
  name: "webhookEvents",
  list: webhookEventsApi.list,
  initialFilters: WEBHOOK_EVENT_FILTERS,
  // Asked page by page: the service answers only its first few events to a request without one.
  paged: pagedByLimit(() => ({})),
  changes: {
    retry: change(
      webhookEventsApi.retry,
      "Webhook Event Retried",
      "Webhook event retry failed:",
    ),
    delete: change(
      webhookEventsApi.delete,
      "Webhook Event Deleted",
      "Webhook event deletion failed:",
    ),
  },
  // Fetched again after a retry or a deletion, so the list shows the new state at once.
  refetchAfterChange: true,
});

/** Whether the service understands product codes; false until known and after a failure. */
export function useProductCodeSupport() {
  const client = useProcedureClient();
  const accountId = useActiveAccountId();
  const query = useQuery({
    queryKey: queryKeys.oneRequest(serviceInfoApi.supportsProductCode.path, accountId),
    queryFn: () => serviceInfoApi.supportsProductCode(client),
    enabled: accountId !== undefined,
  });
  return { supported: query.data === true, refetch: query.refetch };
}
