import { act, renderHook, waitFor } from "@testing-library/react";
import { focusManager } from "@tanstack/react-query";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AppProviders } from "@/app/AppProviders";
import { useAutomaticAccountChoice } from "@/app/useAutomaticAccountChoice";
import { ProcedureClient } from "@/rpc/client";
import { shellTransport } from "@/rpc/shellTransport";
import { useAccountState } from "@/stores/accounts";
import { ALREADY_DELETED_TEXT, MAY_HAVE_CHANGED_NOTE } from "@/lib/failureText";
import { createQueryClient } from "@/stores/queryClient";
import { installFakeShell } from "./support/fakeShell";
import { licenseStore } from "@/features/licenses/licenseStore";
import { policyLookup, policyStore } from "@/features/policies/policyStore";
import { productStore } from "@/features/products/productStore";

const ACCOUNT = { id: "rec-1", name: "Acme", account_id: "acme", token: "secret", domain: "" };
const OTHER = { id: "rec-2", name: "Beta", account_id: "beta", token: "secret2", domain: "" };

function setUp(config: Record<string, unknown>) {
  const shell = installFakeShell(config);
  const queryClient = createQueryClient();
  const client = new ProcedureClient(shellTransport);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <AppProviders client={client} queryClient={queryClient}>
      {children}
    </AppProviders>
  );
  return { shell, queryClient, wrapper };
}

const rows = (count: number, from = 0) => Array.from({ length: count }, (_, index) => ({ id: `p${from + index}` }));

describe("paged lists", () => {
  it.each([
    ["205 rows in pages of 100, 100 and 5", [100, 100, 5], 205],
    ["exactly 100 rows ends with an empty second page", [100, 0], 100],
    ["a short first page ends the list", [3], 3],
  ])("%s", async (_name, pageSizes, total) => {
    const answers = pageSizes.map((size, index) => ({ data: rows(size, index * 100) }));
    const { shell, wrapper } = setUp({ accounts: [ACCOUNT], activeId: ACCOUNT.id, answers: { "product.list_products": answers } });
    const { result } = renderHook(() => productStore.usePages(), { wrapper });
    for (let page = 1; page < pageSizes.length; page++) {
      await waitFor(() => expect(result.current.hasNextPage).toBe(true));
      await waitFor(() => expect(result.current.rows).toHaveLength(page * 100));
      act(() => result.current.loadMore());
    }
    await waitFor(() => {
      expect(shell.calls("product.list_products")).toHaveLength(pageSizes.length);
      expect(result.current.isFetching).toBe(false);
    });
    expect(result.current.rows).toHaveLength(total);
    expect(result.current.hasNextPage).toBe(false);
    expect(shell.calls("product.list_products")).toEqual(
      pageSizes.map((_, index) => ({ limit: 100, page_size: 100, page_number: index + 1 })),
    );
  });

  it("asks pages past the hundredth after the last row shown, also when fetching them again", async () => {
    const { shell, wrapper } = setUp({
      accounts: [ACCOUNT],
      activeId: ACCOUNT.id,
      tables: { "product.list_products": rows(10245) },
      answers: { "product.delete_product": { data: null } },
    });
    const { result } = renderHook(() => ({ pages: productStore.usePages(), remove: productStore.useChange<string>("delete") }), {
      wrapper,
    });
    for (let loaded = 100; loaded <= 10200; loaded += 100) {
      await waitFor(() => expect(result.current.pages.rows).toHaveLength(loaded), { interval: 5 });
      act(() => result.current.pages.loadMore());
    }
    await waitFor(() => expect(result.current.pages.hasNextPage).toBe(false));
    const byCursor = (cursor: string) => ({ limit: 100, page_size: 100, cursor });
    const asked = shell.calls("product.list_products");
    expect(asked.slice(0, 100)).toEqual(Array.from({ length: 100 }, (_, index) => ({ limit: 100, page_size: 100, page_number: index + 1 })));
    expect(asked.slice(100)).toEqual([byCursor("p9999"), byCursor("p10099"), byCursor("p10199")]);
    expect(result.current.pages.rows).toHaveLength(10245);
    expect(result.current.pages.rows.at(-1)).toEqual({ id: "p10244" });

    // A deletion on page 1 shifts every row: the pages fetched again follow the fresh rows.
    shell.setTable("product.list_products", rows(10244, 1));
    await act(() => result.current.remove.mutateAsync("p0"));
    await waitFor(() => expect(shell.calls("product.list_products")).toHaveLength(asked.length + 103));
    expect(shell.calls("product.list_products").slice(asked.length + 100)).toEqual([
      byCursor("p10000"),
      byCursor("p10100"),
      byCursor("p10200"),
    ]);
    await waitFor(() => expect(result.current.pages.rows).toHaveLength(10244));
    expect(result.current.pages.hasNextPage).toBe(false);
  });

  it("keeps only the first page of a list no screen shows, and asks only that page when shown again", async () => {
    const { shell, queryClient, wrapper } = setUp({ accounts: [ACCOUNT], activeId: ACCOUNT.id, tables: { "product.list_products": rows(500) } });
    const first = renderHook(() => productStore.usePages(), { wrapper });
    for (let loaded = 100; loaded < 300; loaded += 100) {
      await waitFor(() => expect(first.result.current.rows).toHaveLength(loaded));
      act(() => first.result.current.loadMore());
    }
    await waitFor(() => expect(first.result.current.rows).toHaveLength(300));
    first.unmount();
    const pages = () =>
      queryClient.getQueriesData<{ pages: unknown[] }>({ queryKey: ["product.list_products_infinite"] }).flatMap(([, data]) => (data ? [data.pages.length] : []));
    expect(pages()).toEqual([1]);

    const asked = shell.calls("product.list_products").length;
    const again = renderHook(() => productStore.usePages(), { wrapper });
    await waitFor(() => expect(shell.calls("product.list_products")).toHaveLength(asked + 1));
    await waitFor(() => expect(again.result.current.isFetching).toBe(false));
    expect(again.result.current.rows).toHaveLength(100);
    expect(shell.calls("product.list_products").at(-1)).toMatchObject({ page_number: 1 });
  });

  it("asks license pages with the filter record's members and its page size", async () => {
    const { shell, wrapper } = setUp({ accounts: [ACCOUNT], activeId: ACCOUNT.id, answers: { "license.list_licenses": { data: [] } } });
    const { result } = renderHook(() => ({ pages: licenseStore.usePages(), filters: licenseStore.useFilters() }), { wrapper });
    await waitFor(() => expect(result.current.pages.isPending).toBe(false));
    act(() => result.current.filters.setFilters({ status: "ACTIVE", page_size: 50 }));
    await waitFor(() => expect(shell.calls("license.list_licenses")).toHaveLength(2));
    expect(shell.calls("license.list_licenses")).toEqual([
      { limit: null, page_number: 1, page_size: 100, status: null, product: null, policy: null, owner: null, user: null },
      { limit: null, page_number: 1, page_size: 50, status: "ACTIVE", product: null, policy: null, owner: null, user: null },
    ]);
    act(() => result.current.filters.clearFilters());
    expect(result.current.filters.filters).toEqual(licenseStore.definition.initialFilters);
  });

  it("keys every resource list by the active account and the filter record", async () => {
    const { queryClient, wrapper } = setUp({ accounts: [ACCOUNT], activeId: ACCOUNT.id, answers: { "product.list_products": { data: [] } } });
    renderHook(() => [productStore.useList(), productStore.usePages()], { wrapper });
    const filters = { limit: 100, page_size: null, page_number: null };
    await waitFor(() =>
      expect(queryClient.getQueryCache().getAll().map((query) => query.queryKey)).toEqual(
        expect.arrayContaining([
          ["product.list_products", "rec-1", filters],
          ["product.list_products_infinite", "rec-1", filters],
        ]),
      ),
    );
  });

  it("requests no resource list while no account is active", async () => {
    const { shell, queryClient, wrapper } = setUp({ accounts: [], activeId: null });
    const { result } = renderHook(() => [productStore.useList(), productStore.usePages(), useAccountState()] as const, { wrapper });
    await waitFor(() => expect(result.current[2].isLoading).toBe(false));
    await waitFor(() => expect(queryClient.isFetching()).toBe(0));
    expect(shell.calls("product.list_products")).toEqual([]);
    expect(result.current[0].rows).toEqual([]);
  });
});

describe("names looked up", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(Date.parse("2026-03-02T10:00:00Z"));
  });
  afterEach(() => vi.useRealTimers());
  const passing = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

  it("keeps the pages searched for names for the account: shown again ten minutes later, after the window's focus, it asks nothing", async () => {
    const { shell, wrapper } = setUp({
      accounts: [ACCOUNT],
      activeId: ACCOUNT.id,
      tables: { "policy.list_policies": rows(800) },
      answers: { "policy.get_policy": { data: { id: "p650" } } },
    });
    // A name on the seventh page: five pages are searched, then it is asked for by id.
    const shown = renderHook(() => policyLookup.useRecord("p650"), { wrapper });
    await passing(5_000);
    const asked = () => shell.log.requests.filter((request) => request.params.path.startsWith("policy.")).length;
    expect(shell.calls("policy.list_policies")).toHaveLength(5);
    expect(shell.calls("policy.get_policy")).toEqual(["p650"]);
    shown.unmount();
    await passing(600_000);
    act(() => focusManager.setFocused(false));
    act(() => focusManager.setFocused(true));
    const before = asked();

    const again = renderHook(() => [policyLookup.useRecord("p450"), policyLookup.useRecord("p650")], { wrapper });
    await passing(5_000);
    expect(again.result.current).toEqual([
      { record: { id: "p450" }, pending: false },
      { record: { id: "p650" }, pending: false },
    ]);
    expect(asked()).toBe(before);
  });

  const RATE_LIMITED = "Failed to fetch policy: Rate limit exceeded: the service allows the next request at 2026-03-02T10:00:20Z";
  it.each([
    ["reads as missing once the service says the record is gone", [{ error: { code: 404, message: "Failed to fetch policy: Resource not found NOT_FOUND: gone" } }], false, undefined],
    ["stays pending after another failure, and is asked again", [{ error: { code: 500, message: "Failed to fetch policy: HTTP client error: reset" } }, { data: { id: "far", name: "Far" } }], true, "Far"],
    ["stays pending under the rate limit, and is asked again once it ends", [{ error: { code: 500, message: RATE_LIMITED } }, { data: { id: "far", name: "Far" } }], true, "Far"],
  ])("a name asked for by id %s", async (_name, answers, pendingAfterFailure, finally_) => {
    const { shell, wrapper } = setUp({ accounts: [ACCOUNT], activeId: ACCOUNT.id, tables: { "policy.list_policies": [] }, answers: { "policy.get_policy": answers } });
    const { result } = renderHook(() => policyLookup.useRecord("far"), { wrapper });
    await passing(600);
    expect(shell.calls("policy.get_policy")).toEqual(["far"]);
    expect(result.current).toEqual({ record: undefined, pending: pendingAfterFailure });
    await passing(20_000);
    expect(result.current.record?.name).toBe(finally_);
    expect(result.current.pending).toBe(false);
    expect(shell.calls("policy.get_policy")).toHaveLength(answers.length);
  });
});

describe("resource changes", () => {
  it("sends the usage event and fetches both lists again after a success", async () => {
    const { shell, wrapper } = setUp({
      accounts: [ACCOUNT],
      activeId: ACCOUNT.id,
      answers: { "license.list_licenses": { data: [] }, "license.suspend_license": { data: { id: "lic-1" } } },
    });
    const { result } = renderHook(
      () => ({ list: licenseStore.useList(), pages: licenseStore.usePages(), suspend: licenseStore.useChange<string>("suspend") }),
      { wrapper },
    );
    await waitFor(() => expect(shell.calls("license.list_licenses")).toHaveLength(2));
    await act(() => result.current.suspend.mutateAsync("lic-1"));
    expect(shell.calls("license.suspend_license")).toEqual(["lic-1"]);
    expect(shell.tracked()).toEqual(["License Suspended"]);
    expect(shell.log.commands.find((entry) => entry.command === "plugin:mixpanel|track")?.args).toEqual({
      eventName: "License Suspended",
      properties: {},
    });
    expect(shell.calls("license.list_licenses")).toHaveLength(4);
  });

  it("reports a refusal to the console and the crash-report script, without an event or refetch", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const failure = { code: 400, message: "Failed to create license: API Error VALUE_INVALID: boom" };
    const { shell, wrapper } = setUp({
      accounts: [ACCOUNT],
      activeId: ACCOUNT.id,
      crashReporter: true,
      answers: { "license.list_licenses": { data: [] }, "license.create_license": { error: failure } },
    });
    const { result } = renderHook(() => ({ list: licenseStore.useList(), create: licenseStore.useChange("create") }), { wrapper });
    await waitFor(() => expect(shell.calls("license.list_licenses")).toHaveLength(1));
    await act(() => expect(result.current.create.mutateAsync({ policy: "pol" })).rejects.toEqual(failure));
    expect(consoleError).toHaveBeenCalledWith("License creation failed:", failure);
    expect(consoleError).toHaveBeenCalledTimes(1);
    expect(shell.log.captured).toEqual([failure]);
    expect(shell.tracked()).toEqual([]);
    expect(shell.calls("license.list_licenses")).toHaveLength(1);
  });
});

describe("a change the service may have made", () => {
  const LICENSE = { id: "lic-1", name: "Seat One", status: "ACTIVE" };

  it.each([
    ["a create", "create", { policy: "pol" }, "license.create_license", "License creation failed:"],
    ["a suspension", "suspend", "lic-1", "license.suspend_license", "License suspension failed:"],
    ["a deletion", "delete", "lic-1", "license.delete_license", "License deletion failed:"],
  ] as const)("%s answered 500 reads both lists again and says the service may have made it", async (_name, change, input, procedure, consoleText) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const failure = { code: 500, message: "Failed to act: Unexpected error: status=500" };
    const { shell, wrapper } = setUp({
      accounts: [ACCOUNT],
      activeId: ACCOUNT.id,
      crashReporter: true,
      answers: { "license.list_licenses": { data: [LICENSE] }, [procedure]: { error: failure } },
    });
    const { result } = renderHook(
      () => ({ list: licenseStore.useList(), pages: licenseStore.usePages(), change: licenseStore.useChange(change) }),
      { wrapper },
    );
    await waitFor(() => expect(shell.calls("license.list_licenses")).toHaveLength(2));
    await act(() =>
      expect(result.current.change.mutateAsync(input)).rejects.toEqual({ code: 500, message: `${failure.message}. ${MAY_HAVE_CHANGED_NOTE}` }),
    );
    expect(shell.calls("license.list_licenses")).toHaveLength(4);
    expect(shell.log.captured).toEqual([failure]);
    expect(console.error).toHaveBeenCalledWith(consoleText, failure);
    expect(shell.tracked()).toEqual([]);
  });

  it("drops a deleted row the service no longer holds, even when reading again fails", async () => {
    const notFound = { code: 400, message: "Failed to delete license: API Error 404: The requested license 'lic-1' was not found" };
    const { shell, wrapper } = setUp({
      accounts: [ACCOUNT],
      activeId: ACCOUNT.id,
      crashReporter: true,
      answers: {
        "license.list_licenses": [{ data: [LICENSE] }, { data: [LICENSE] }, { error: { code: 500, message: "down" } }],
        "license.delete_license": { error: notFound },
      },
    });
    const { result } = renderHook(
      () => ({ list: licenseStore.useList(), pages: licenseStore.usePages(), remove: licenseStore.useChange("delete") }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.pages.rows).toHaveLength(1));
    await waitFor(() => expect(result.current.list.rows).toHaveLength(1));
    await act(() => expect(result.current.remove.mutateAsync("lic-1")).rejects.toEqual({ code: 404, message: ALREADY_DELETED_TEXT, recordGone: true }));
    expect(result.current.pages.rows).toEqual([]);
    expect(result.current.list.rows).toEqual([]);
    expect(shell.log.captured).toEqual([]);
  });
});

describe("account state", () => {
  it("keeps a filter set on one account's screen from another account's requests", async () => {
    const { shell, wrapper } = setUp({ accounts: [ACCOUNT, OTHER], activeId: ACCOUNT.id, tables: { "policy.list_policies": [] } });
    const { result } = renderHook(
      () => ({ account: useAccountState(), filters: policyStore.useFilters(), pages: policyStore.usePages() }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.pages.isPending).toBe(false));
    act(() => result.current.filters.setFilters({ product_id: "prod-of-acme" }));
    await waitFor(() => expect(shell.calls("policy.list_policies").at(-1)).toMatchObject({ product_id: "prod-of-acme" }));
    const before = shell.calls("policy.list_policies").length;

    await act(() => result.current.account.switchAccount.mutateAsync(OTHER.id));
    await waitFor(() => expect(shell.calls("policy.list_policies").length).toBeGreaterThan(before));
    expect(result.current.filters.filters.product_id).toBeNull();
    expect(shell.calls("policy.list_policies").slice(before)).toEqual([expect.objectContaining({ product_id: null })]);
  });

  it("sends nothing asked for the old account after a switch: sent calls are answered first, waiting ones dropped", async () => {
    const { shell, queryClient, wrapper } = setUp({
      accounts: [ACCOUNT, OTHER],
      activeId: ACCOUNT.id,
      tables: { "policy.list_policies": [] },
      // Held until the switch has begun: an answer before it would make room for the names still waiting.
      answers: { "policy.get_policy": { silent: true } },
    });
    // Six names that only the first account's rows hold: more than are asked for at once.
    const acmePolicies = ["a1", "a2", "a3", "a4", "a5", "a6"];
    const { result } = renderHook(
      () => {
        const account = useAccountState();
        const onAcme = account.activeAccount?.id === ACCOUNT.id;
        return { account, names: acmePolicies.map((id) => policyLookup.useRecord(onAcme ? id : null)) };
      },
      { wrapper },
    );
    await waitFor(() => expect(shell.calls("policy.get_policy").length).toBeGreaterThan(0));
    await act(() => {
      const switched = result.current.account.switchAccount.mutateAsync(OTHER.id);
      shell.answerHeld("policy.get_policy", { id: "pol", name: "Acme policy" });
      return switched;
    });
    // Once nothing is asked or changing any more, nothing more will be sent.
    await waitFor(() => expect([queryClient.isFetching(), queryClient.isMutating()]).toEqual([0, 0]));
    const paths = shell.log.requests.map((request) => request.params.path);
    const switchedAt = paths.indexOf("settings.switch_account");
    expect(paths.lastIndexOf("policy.get_policy")).toBeLessThan(switchedAt);
    expect(shell.calls("policy.get_policy").length).toBeLessThan(acmePolicies.length);
    expect(result.current.account.activeAccount?.id).toBe(OTHER.id);
  });

  it("fetches the active account before the account list after a switch, and sends its event", async () => {
    const { shell, wrapper } = setUp({ accounts: [ACCOUNT, OTHER], activeId: ACCOUNT.id });
    const { result } = renderHook(() => useAccountState(), { wrapper });
    await waitFor(() => expect(result.current.isLoading).toBe(false));
    const before = shell.log.requests.length;
    await act(() => result.current.switchAccount.mutateAsync(OTHER.id));
    expect(shell.log.requests.slice(before).map((request) => [request.params.path, request.params.input])).toEqual([
      ["settings.switch_account", { account_id: "rec-2" }],
      ["settings.get_active_account", undefined],
      ["settings.get_accounts", undefined],
    ]);
    expect(result.current.activeAccount?.id).toBe("rec-2");
    expect(shell.tracked()).toEqual(["Account Switched"]);
  });

  it.each([
    ["the host switches", {}, 1, "rec-1"],
    ["the host refuses the switch", { "settings.switch_account": { error: { code: 500, message: "store failed" } } }, 1, undefined],
    ["the host answers but keeps none active", { "settings.switch_account": { data: { success: true, message: "" } } }, 1, undefined],
  ])("chooses the first account by name once when %s", async (_name, answers, switches, activeId) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { shell, queryClient, wrapper } = setUp({ accounts: [OTHER, ACCOUNT], activeId: null, answers });
    const { result } = renderHook(
      () => {
        const state = useAccountState();
        useAutomaticAccountChoice(state);
        return state;
      },
      { wrapper },
    );
    await waitFor(() => expect(shell.calls("settings.switch_account")).toHaveLength(switches));
    // A second choice would start once the first switch and its reads are over.
    await waitFor(() => expect([queryClient.isFetching(), queryClient.isMutating()]).toEqual([0, 0]));
    expect(shell.calls("settings.switch_account")).toEqual([{ account_id: "rec-1" }]);
    expect(result.current.activeAccount?.id).toBe(activeId);
  });
});
