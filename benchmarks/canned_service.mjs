// A licensing service that answers every license list with one fixed page of licenses, written
// once and served from memory on kept connections: the floor of a list call, with none of the
// test fake's work per request. Any other path gets an empty list. Run as a child process; it
// prints its address on its first line.
import http from "node:http";

// One license resource with the attributes, links and relationships the service writes.
function license(index, account) {
  const id = `9373d8ea-330b-483b-85e5-${String(100000000000 + index)}`;
  const at = (type, to) => ({
    data: { type, id: to },
    links: { related: `/v1/accounts/${account}/${type}/${to}` },
  });
  const many = (name) => ({ links: { related: `/v1/accounts/${account}/licenses/${id}/${name}` }, meta: { count: 0 } });
  return {
    id,
    type: "licenses",
    attributes: {
      name: `License ${index}`,
      key: `key/eyJhY2NvdW50Ijp7ImlkIjoiNWUzYWMzZmMifSwibGljZW5zZSI6eyJpZCI6IjkzNzNkOGVhIn19.${String(100000 + index)}`,
      expiry: index % 3 ? "2027-06-30T12:00:00.000Z" : null,
      status: index % 5 ? "ACTIVE" : "EXPIRING",
      uses: index,
      suspended: false,
      scheme: null,
      encrypted: false,
      strict: false,
      floating: true,
      protected: index % 2 === 0,
      version: "1.7",
      maxMachines: 5,
      maxProcesses: null,
      maxUsers: null,
      maxCores: null,
      maxUses: null,
      requireHeartbeat: false,
      requireCheckIn: false,
      lastValidated: "2026-12-15T23:52:01.635Z",
      lastValidatedChecksum: null,
      lastValidatedVersion: null,
      lastCheckIn: null,
      nextCheckIn: null,
      lastCheckOut: null,
      permissions: [
        "license.read",
        "license.validate",
        "machine.create",
        "machine.delete",
        "machine.read",
        "machine.update",
        "user.read",
      ],
      metadata: {
        customer: `customer-${index}@example.com`,
        seat: index,
        plan: "enterprise-annual",
        region: "eu-central",
        order: `ORD-2026-${String(400000 + index)}`,
        notes: "Renewed by the reseller; invoice sent to the billing contact on file. Seats were raised at the last renewal and the machine limit follows the order; ask the account manager before changing either.",
      },
      created: "2026-12-15T23:52:01.635Z",
      updated: "2026-12-15T23:52:01.635Z",
    },
    relationships: {
      account: at("accounts", account),
      environment: { data: null, links: { related: null } },
      product: at("products", "2313b7e7-1ea6-4a01-901e-2931de6bbf1e"),
      policy: at("policies", "8c3d0d1b-5a4f-4e43-9d3e-8e4b40a1c7f2"),
      group: { data: null, links: { related: `/v1/accounts/${account}/licenses/${id}/group` } },
      owner: { data: null, links: { related: `/v1/accounts/${account}/licenses/${id}/owner` } },
      users: many("users"),
      machines: { ...many("machines"), meta: { cores: 0, memory: 0, disk: 0, count: 0 } },
      tokens: { links: { related: `/v1/accounts/${account}/licenses/${id}/tokens` } },
      entitlements: { links: { related: `/v1/accounts/${account}/licenses/${id}/entitlements` } },
    },
    links: { self: `/v1/accounts/${account}/licenses/${id}` },
  };
}

const records = Number(process.argv[2] ?? 100);
const account = process.argv[3] ?? "5e3ac3fc-6a46-4a48-a3d6-f2c9de7a1b45";
const page = Buffer.from(
  JSON.stringify({
    data: Array.from({ length: records }, (_, index) => license(index, account)),
    links: {
      self: `/v1/accounts/${account}/licenses?page[number]=1&page[size]=${records}`,
      meta: { pages: 1, count: records },
    },
  }),
);
const empty = Buffer.from(JSON.stringify({ data: [], links: { meta: { pages: 0, count: 0 } } }));
const headers = (body) => ({ "content-type": "application/vnd.api+json; charset=utf-8", "content-length": body.length });

const server = http.createServer({ keepAliveTimeout: 60_000 }, (request, response) => {
  const path = request.url.split("?")[0];
  const body = path.endsWith("/licenses") ? page : empty;
  response.writeHead(200, headers(body));
  response.end(body);
});
server.listen(0, "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port} ${page.length}`);
});
process.on("SIGTERM", () => server.close(() => process.exit(0)));
