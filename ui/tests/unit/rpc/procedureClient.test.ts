import { describe, expect, it, vi } from "vitest";
import { ProcedureClient } from "@/rpc/client";
import { fakeTransport, flush } from "../support/fakeTransport";

function settled<T>(promise: Promise<T>) {
  const state = { done: false, value: undefined as unknown, error: undefined as unknown };
  promise.then(
    (value) => Object.assign(state, { done: true, value }),
    (error) => Object.assign(state, { done: true, error }),
  );
  return state;
}

describe("request frames", () => {
  it.each([
    ["query without input has no input member", (c: ProcedureClient) => c.query("settings.get_accounts"), { method: "query", params: { path: "settings.get_accounts" } }],
    ["null input is sent as null", (c: ProcedureClient) => c.query("webhook_endpoint.list_webhook_endpoints", null), { method: "query", params: { path: "webhook_endpoint.list_webhook_endpoints", input: null } }],
    ["mutation carries its input unchanged", (c: ProcedureClient) => c.mutation("license.update_license", ["id-1", { name: "n" }]), { method: "mutation", params: { path: "license.update_license", input: ["id-1", { name: "n" }] } }],
  ])("%s", async (_name, call, expected) => {
    const channel = fakeTransport();
    const client = new ProcedureClient(channel.transport);
    void call(client);
    await flush();
    expect(channel.sent).toHaveLength(1);
    const { event, payload } = channel.sent[0];
    expect(event).toBe("plugin:rspc:transport");
    expect(Object.keys(payload).sort()).toEqual(["id", "method", "params"]);
    expect(payload.id).toMatch(/^[0-9a-z]+$/);
    expect({ method: payload.method, params: payload.params }).toEqual(expected);
  });

});

describe("answers", () => {
  it("matches answers arriving in any order by id", async () => {
    const channel = fakeTransport();
    const client = new ProcedureClient(channel.transport);
    const first = client.query("product.list_products", null);
    const second = client.query("policy.list_policies", null);
    await flush();
    const [a, b] = channel.sent.map((entry) => entry.payload.id);
    channel.respond(b, ["policy"]);
    channel.respond(a, ["product"]);
    await expect(first).resolves.toEqual(["product"]);
    await expect(second).resolves.toEqual(["policy"]);
    expect(client.pendingCount).toBe(0);
  });

  it("turns an error answer into a plain record with code and message only", async () => {
    const channel = fakeTransport();
    const client = new ProcedureClient(channel.transport);
    const call = client.mutation("license.delete_license", "x");
    await flush();
    channel.fail(channel.sent[0].payload.id, 404, "Failed to delete license: not found");
    const error = await call.catch((failure: unknown) => failure);
    expect(error).toEqual({ code: 404, message: "Failed to delete license: not found" });
    expect(error).not.toBeInstanceOf(Error);
  });

  it("ignores a reply that answers another id, and a second reply to the same call", async () => {
    const channel = fakeTransport();
    const client = new ProcedureClient(channel.transport);
    const call = settled(client.query("settings.get_accounts"));
    const other = settled(client.query("settings.get_active_account"));
    await flush();
    const [id, otherId] = channel.sent.map((entry) => entry.payload.id);
    channel.reply(otherId, { jsonrpc: "2.0", id: "not-a-pending-id", result: { type: "response", data: ["wrong"] } });
    await flush();
    expect(other.done).toBe(false);
    channel.respond(id, ["right"]);
    channel.fail(id, 500, "late");
    await flush();
    expect(call).toMatchObject({ done: true, value: ["right"], error: undefined });
  });

  it("writes answers of an unknown type to the console and keeps the call waiting", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const channel = fakeTransport();
    const client = new ProcedureClient(channel.transport);
    const calls = [settled(client.query("settings.get_accounts")), settled(client.query("settings.get_accounts"))];
    await flush();
    const [bogus, event] = channel.sent.map((entry) => entry.payload.id);
    channel.reply(bogus, { id: bogus, result: { type: "bogus", data: 1 } });
    channel.reply(event, { id: event, result: { type: "event", data: 1 } });
    await flush();
    expect(consoleError).toHaveBeenCalledTimes(1);
    expect(consoleError).toHaveBeenCalledWith("Received event of unknown method 'bogus'");
    expect(calls.map((call) => call.done)).toEqual([false, false]);
    expect(client.pendingCount).toBe(2);
  });

  it("keeps a call waiting for ever when no answer or an unreadable one comes back", async () => {
    const channel = fakeTransport();
    const client = new ProcedureClient(channel.transport);
    const withId = (id: string) => ({ id });
    const replies = [() => null, () => "text", () => 3, () => ({}), withId, () => ({ result: null })];
    const calls = replies.map(() => settled(client.query("settings.get_accounts")));
    const silent = settled(client.query("settings.get_accounts"));
    await flush();
    replies.forEach((junk, index) => {
      const id = channel.sent[index].payload.id;
      channel.reply(id, junk(id));
    });
    await flush();
    expect([...calls, silent].map((call) => call.done)).toEqual(Array(replies.length + 1).fill(false));
    expect(client.pendingCount).toBe(replies.length + 1);
  });

  it("rejects and forgets a call whose request event could not be sent", async () => {
    const channel = fakeTransport();
    channel.transport.emit = () => Promise.reject("Command plugin:event|emit not allowed by ACL");
    const client = new ProcedureClient(channel.transport);
    await expect(client.query("settings.get_accounts")).rejects.toBe(
      "Command plugin:event|emit not allowed by ACL",
    );
    expect(client.pendingCount).toBe(0);
  });
});

describe("request ids", () => {
  it("never reuses an id that is still waiting, even when the id source repeats", async () => {
    const channel = fakeTransport();
    const client = new ProcedureClient(channel.transport, () => "same");
    const calls = [client.query("a"), client.query("b"), client.query("c")];
    await flush();
    const ids = channel.sent.map((entry) => entry.payload.id);
    expect(new Set(ids).size).toBe(3);
    ids.forEach((id, index) => channel.respond(id, index));
    await expect(Promise.all(calls)).resolves.toEqual([0, 1, 2]);
  });

  it("may reuse an id once its call has been answered", async () => {
    const channel = fakeTransport();
    const client = new ProcedureClient(channel.transport, () => "same");
    const first = client.query("a");
    await flush();
    channel.respond("same", 1);
    await first;
    void client.query("b");
    await flush();
    expect(channel.sent[1].payload.id).toBe("same");
  });
});
