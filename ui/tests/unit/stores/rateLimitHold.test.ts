import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Client } from "@/api/common";
import { ProcedureClient } from "@/rpc/client";
import { ACCOUNT_LEFT, accountClient, changingActiveAccount } from "@/stores/procedureClientContext";
import { createQueryClient } from "@/stores/queryClient";
import { queryKeys } from "@/stores/queryKeys";
import { accountHold } from "@/stores/rateLimitHold";
import { fakeTransport } from "../support/fakeTransport";

const NOW = Date.parse("2026-03-02T10:00:00Z");
const at = (ms: number) => new Date(NOW + ms).toISOString().replace(".000", "");
const refusal = (detail: string) => `Failed to fetch licenses: Rate limit exceeded${detail}`;
const untilIn = (ms: number) => refusal(`: the service allows the next request at ${at(ms)}`);

/** Two accounts' clients over one channel whose every request the test answers. */
function setUp() {
  const channel = fakeTransport();
  const queryClient = createQueryClient();
  queryClient.setQueryData(queryKeys.activeAccount(), { id: "acme" });
  const context = { client: new ProcedureClient(channel.transport), queryClient };
  const of = (account: string): Client => accountClient(context, account);
  const sent = () => channel.sent.map(({ payload }) => payload.params.path as string);
  const last = () => channel.sent.at(-1)!.payload.id as string;
  return { channel, queryClient, of, sent, last };
}

/** Settles a promise's outcome into a value a test can read at any time. */
function outcome<T>(promise: Promise<T>) {
  const seen: { value?: T; failure?: unknown; settled: boolean } = { settled: false };
  promise.then(
    (value) => Object.assign(seen, { value, settled: true }),
    (failure) => Object.assign(seen, { failure, settled: true }),
  );
  return seen;
}

describe("the rate-limit hold of an account", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
  });
  afterEach(() => vi.useRealTimers());

  it("holds every query of the account until the service's moment, then sends each once; a change is refused at once", async () => {
    const { channel, of, sent, last } = setUp();
    const licenses = outcome(of("acme").query("license.list_licenses", { page_number: 1 }));
    await vi.advanceTimersByTimeAsync(0);
    channel.fail(last(), 500, untilIn(30_000));
    await vi.advanceTimersByTimeAsync(0);

    // Another client of the same account: its query waits unsent, its change is refused unsent.
    const users = outcome(of("acme").query("user.get_user", "u-1"));
    const suspend = outcome(of("acme").mutation("license.suspend_license", "lic-1"));
    await vi.advanceTimersByTimeAsync(29_999);
    expect(sent()).toEqual(["license.list_licenses"]);
    expect(licenses.settled).toBe(false);
    expect(suspend.failure).toEqual({ code: 500, message: `Rate limit exceeded: the service allows the next request at ${at(30_000)}` });

    await vi.advanceTimersByTimeAsync(1);
    expect(sent()).toEqual(["license.list_licenses", "license.list_licenses", "user.get_user"]);
    channel.sent.slice(1).forEach(({ payload }) => channel.respond(payload.id, `answer to ${payload.params.path}`));
    await vi.advanceTimersByTimeAsync(0);
    expect([licenses.value, users.value]).toEqual(["answer to license.list_licenses", "answer to user.get_user"]);
    expect(sent().filter((path) => path === "license.suspend_license")).toEqual([]);
  });

  it("does not send a change refused for the rate limit again, and holds what follows", async () => {
    const { channel, of, sent, last } = setUp();
    const renew = outcome(of("acme").mutation("license.renew_license", "lic-1"));
    await vi.advanceTimersByTimeAsync(0);
    const message = untilIn(10_000).replace("fetch licenses", "renew license");
    channel.fail(last(), 500, message);
    await vi.advanceTimersByTimeAsync(0);
    expect(renew.failure).toEqual({ code: 500, message });
    void of("acme").query("license.list_licenses");
    await vi.advanceTimersByTimeAsync(9_999);
    expect(sent()).toEqual(["license.renew_license"]);
    await vi.advanceTimersByTimeAsync(20_000);
    expect(sent()).toEqual(["license.renew_license", "license.list_licenses"]);
  });

  // Each refusal in a row holds at least a second, doubling: a clock ahead of the service's reads
  // its moment as past and would else ask again without end.
  it.each([
    ["at the service's moment", [untilIn(30_000)], [30_000]],
    ["for the wait the service asked for", [refusal(": the service allows the next request in 5 seconds")], [5_000]],
    ["a second when the service named no moment", [refusal("")], [1_000]],
    ["at least a second, doubling, for a moment already past", [untilIn(-20_000), untilIn(-19_000), untilIn(-17_000)], [1_000, 2_000, 4_000]],
  ])("holds %s", async (_name, refusals, holds) => {
    const { channel, of, sent, last } = setUp();
    const asked = outcome(of("acme").query("policy.list_policies"));
    await vi.advanceTimersByTimeAsync(0);
    for (const [index, message] of refusals.entries()) {
      channel.fail(last(), 500, message);
      await vi.advanceTimersByTimeAsync(holds[index] - 1);
      expect(sent()).toHaveLength(index + 1);
      await vi.advanceTimersByTimeAsync(1);
      expect(sent()).toHaveLength(index + 2);
    }
    channel.respond(last(), "policies");
    await vi.advanceTimersByTimeAsync(0);
    expect(asked.value).toBe("policies");
  });

  it("starts one hold for refusals of requests sent together, and a short one again after an answer", async () => {
    const { channel, of, sent } = setUp();
    const past = untilIn(-5_000);
    const asked = ["a", "b", "c"].map((id) => outcome(of("acme").query("user.get_user", id)));
    await vi.advanceTimersByTimeAsync(0);
    channel.sent.forEach(({ payload }) => channel.fail(payload.id, 500, past));
    await vi.advanceTimersByTimeAsync(1_000);
    expect(sent()).toHaveLength(6);
    channel.sent.slice(3).forEach(({ payload }) => channel.respond(payload.id, payload.params.input));
    await vi.advanceTimersByTimeAsync(0);
    expect(asked.map((call) => call.value)).toEqual(["a", "b", "c"]);

    // Answered meanwhile, the service took requests again: a new refusal holds a second again.
    void of("acme").query("user.get_user", "d");
    await vi.advanceTimersByTimeAsync(0);
    channel.fail(channel.sent.at(-1)!.payload.id, 500, past);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(sent()).toHaveLength(8);
  });

  it("ends the held calls of an account left at once, and lets the new account's calls go", async () => {
    const { channel, queryClient, of, sent, last } = setUp();
    const held = outcome(of("acme").query("license.list_licenses"));
    await vi.advanceTimersByTimeAsync(0);
    channel.fail(last(), 500, untilIn(45_000));
    await vi.advanceTimersByTimeAsync(0);
    const waiting = outcome(of("acme").query("policy.list_policies"));

    await changingActiveAccount(queryClient, 3_000, async () => {
      queryClient.setQueryData(queryKeys.activeAccount(), { id: "beta" });
    });
    await vi.advanceTimersByTimeAsync(0);
    expect([held.failure, waiting.failure]).toEqual([ACCOUNT_LEFT, ACCOUNT_LEFT]);
    void of("beta").query("policy.list_policies");
    await vi.advanceTimersByTimeAsync(0);
    expect(sent()).toEqual(["license.list_licenses", "policy.list_policies"]);

    // Nothing of the old account goes when its hold ends.
    await vi.advanceTimersByTimeAsync(45_000);
    expect(sent()).toEqual(["license.list_licenses", "policy.list_policies"]);
  });

  it("tells while it holds, with the moment requests go again", async () => {
    const { channel, queryClient, of, last } = setUp();
    const hold = accountHold(queryClient, "acme");
    const told = vi.fn();
    hold.subscribe(told);
    void of("acme").query("license.list_licenses");
    await vi.advanceTimersByTimeAsync(0);
    expect(hold.notice).toBeUndefined();
    channel.fail(last(), 500, untilIn(12_000));
    await vi.advanceTimersByTimeAsync(0);
    expect(hold.notice).toBe(`Rate limit exceeded: the service allows the next request at ${at(12_000)}`);
    expect(accountHold(queryClient, "beta").notice).toBeUndefined();
    await vi.advanceTimersByTimeAsync(12_000);
    expect(hold.notice).toBeUndefined();
    expect(told).toHaveBeenCalledTimes(2);
  });

  it("lets other failures through as they came, without a hold", async () => {
    const { channel, of, sent, last } = setUp();
    const asked = outcome(of("acme").query("license.list_licenses"));
    await vi.advanceTimersByTimeAsync(0);
    channel.fail(last(), 500, "Failed to fetch licenses: Unexpected error: status=503");
    await vi.advanceTimersByTimeAsync(0);
    expect(asked.failure).toEqual({ code: 500, message: "Failed to fetch licenses: Unexpected error: status=503" });
    void of("acme").query("license.list_licenses");
    await vi.advanceTimersByTimeAsync(0);
    expect(sent()).toHaveLength(2);
  });
});
