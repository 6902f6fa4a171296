import { useQuery } from "@tanstack/react-query";
import type { LicenseListOptions, LicenseResponse } from "@/api/license";
import type { MachineListFiltersDto, MachineResponse } from "@/api/machine";
import type { PolicyListFilters, PolicyResponse } from "@/api/policy";
import type { ProductListFilters, ProductResponse } from "@/api/product";
import { serviceInfoApi } from "@/api/service_info";
import { userApi, type ListUsersFiltersDto, type UserResponse } from "@/api/user";
import type { WebhookEndpointResponse } from "@/api/webhook_endpoint";
import type { ListWebhookEventsRequestDto, WebhookEventResponse } from "@/api/webhook_events";
import { useActiveAccountId } from "./accounts";
import { useProcedureClient } from "./procedureClientContext";
import { queryKeys } from "./queryKeys";
import { defineResourceStore, pageSizeOr20, type ChangeDefinition } from "./resourceStore";

// One store per kind of resource. Screens read and change data only through these.

function change(procedure: string, event: string, failureText: string): ChangeDefinition {
  return { procedure, event, failureText };
}

/** Paging by the filter's limit, with limit and page_size both set to the page size. */
function pagedByLimit<F extends { limit?: number | null }>(extra: (filters: F) => object) {
  return {
    pageSize: (filters: F) => pageSizeOr20(filters.limit),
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
  page_size: 20,
  status: null,
  product: null,
  policy: null,
  owner: null,
  user: null,
};

export const licenseStore = defineResourceStore<LicenseResponse, LicenseListOptions, string>({
  name: "licenses",
  listProcedure: "license.list_licenses",
  initialFilters: LICENSE_FILTERS,
  paged: {
    pageSize: (filters) => pageSizeOr20(filters.page_size),
    pageInput: (filters, pageNumber, pageSize) => ({
      limit: filters.limit ?? null,
      page_number: pageNumber,
      page_size: pageSize,
      ...orNull(filters, ["status", "product", "policy", "owner", "user"] as const),
    }),
  },
  changes: {
    create: change("license.create_license", "License Created", "License creation failed:"),
    update: change("license.update_license", "License Updated", "License update failed:"),
    delete: change("license.delete_license", "License Deleted", "License deletion failed:"),
    suspend: change("license.suspend_license", "License Suspended", "License suspension failed:"),
    reinstate: change(
      "license.reinstate_license",
      "License Reinstated",
      "License reinstatement failed:",
    ),
    renew: change("license.renew_license", "License Renewed", "License renewal failed:"),
    revoke: change("license.revoke_license", "License Revoked", "License revocation failed:"),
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
  listProcedure: "policy.list_policies",
  initialFilters: POLICY_FILTERS,
  paged: pagedByLimit((filters: PolicyListFilters) => orNull(filters, ["product_id"] as const)),
  changes: {
    create: change("policy.create_policy", "Policy Created", "Policy creation failed:"),
    update: change("policy.update_policy", "Policy Updated", "Policy update failed:"),
    delete: change("policy.delete_policy", "Policy Deleted", "Policy deletion failed:"),
  },
  refetchAfterChange: true,
});

export const PRODUCT_FILTERS: ProductListFilters = { limit: 20, page_size: null, page_number: null };

export const productStore = defineResourceStore<ProductResponse, ProductListFilters, string>({
  name: "products",
  listProcedure: "product.list_products",
  initialFilters: PRODUCT_FILTERS,
  paged: pagedByLimit(() => ({})),
  changes: {
    create: change("product.create_product", "Product Created", "Product creation failed:"),
    update: change("product.update_product", "Product Updated", "Product update failed:"),
    delete: change("product.delete_product", "Product Deleted", "Product deletion failed:"),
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
  listProcedure: "machine.list_machines",
  initialFilters: MACHINE_FILTERS,
  paged: pagedByLimit((filters: MachineListFiltersDto) => orNull(filters, MACHINE_FILTER_KEYS)),
  changes: {
    create: change("machine.create_machine", "Machine Created", "Machine creation failed:"),
    update: change("machine.update_machine", "Machine Updated", "Machine update failed:"),
    deactivate: change(
      "machine.deactivate_machine",
      "Machine Deactivated",
      "Machine deactivation failed:",
    ),
    resetHeartbeat: change(
      "machine.reset_machine_heartbeat",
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
  listProcedure: "user.list_users",
  initialFilters: USER_FILTERS,
  paged: pagedByLimit((filters: ListUsersFiltersDto) => orNull(filters, USER_FILTER_KEYS)),
  changes: {
    create: change("user.create_user", "User Created", "User creation failed:"),
    update: change("user.update_user", "User Updated", "User update failed:"),
    delete: change("user.delete_user", "User Deleted", "User deletion failed:"),
    ban: change("user.ban_user", "User Banned", "User ban failed:"),
    unban: change("user.unban_user", "User Unbanned", "User unban failed:"),
  },
  refetchAfterChange: true,
});

export const webhookEndpointStore = defineResourceStore<WebhookEndpointResponse, Record<string, unknown>, string>({
  name: "webhookEndpoints",
  listProcedure: "webhook_endpoint.list_webhook_endpoints",
  initialFilters: {},
  oneRequest: true,
  changes: {
    create: change(
      "webhook_endpoint.create_webhook_endpoint",
      "Webhook Endpoint Created",
      "Webhook endpoint creation failed:",
    ),
    update: change(
      "webhook_endpoint.update_webhook_endpoint",
      "Webhook Endpoint Updated",
      "Webhook endpoint update failed:",
    ),
    delete: change(
      "webhook_endpoint.delete_webhook_endpoint",
      "Webhook Endpoint Deleted",
      "Webhook endpoint deletion failed:",
    ),
  },
  refetchAfterChange: true,
});

export const WEBHOOK_EVENT_FILTERS: ListWebhookEventsRequestDto = { limit: 20, page_size: null, page_number: null };

export const webhookEventStore = defineResourceStore<WebhookEventResponse, ListWebhookEventsRequestDto, string>({
  name: "webhookEvents",
  listProcedure: "webhook_events.list_webhook_events",
  initialFilters: WEBHOOK_EVENT_FILTERS,
  // Asked page by page: the service answers only its first few events to a request without one.
  paged: pagedByLimit(() => ({})),
  changes: {
    retry: change(
      "webhook_events.retry_webhook_event",
      "Webhook Event Retried",
      "Webhook event retry failed:",
    ),
    delete: change(
      "webhook_events.delete_webhook_event",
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
    queryKey: queryKeys.oneRequest("service_info.supports_product_code", accountId),
    queryFn: () => serviceInfoApi.supportsProductCode(client),
    enabled: accountId !== undefined,
  });
  return { supported: query.data === true, refetch: query.refetch };
}

const FIVE_MINUTES_MS = 300_000;
const TEN_MINUTES_MS = 600_000;

/** One user by id, for e-mail look-ups; runs only with an id. */
export function useUser(userId: string | null | undefined) {
  const client = useProcedureClient();
  const id = userId ?? undefined;
  return useQuery({
    queryKey: queryKeys.user(id),
    queryFn: () => userApi.get(client, id as string),
    enabled: Boolean(id),
    staleTime: FIVE_MINUTES_MS,
    gcTime: TEN_MINUTES_MS,
  });
}
