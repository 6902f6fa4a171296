#pragma once
// A fake licensing service for tests and for trying the program: stateful, in memory, on
// loopback, speaking JSON:API documents ("application/vnd.api+json") under both address forms,
// /v1/accounts/<account>/... and /v1/.... It is no kinder than the service: what the service
// refuses, it refuses with the service's answer.
//
// Every request but the ping needs "Authorization: Bearer <token>" (or "Token <token>") with a
// known token: 401 TOKEN_MISSING without one, TOKEN_FORMAT_INVALID for one that cannot be a
// token, TOKEN_INVALID for an unknown or revoked one, 403 TOKEN_EXPIRED for an expired one. An
// Accept header that allows no JSON answer gets 400 MIME_TYPE_INVALID, a "Keygen-Version" outside
// 1.0 to 1.8 400 INVALID_API_VERSION; every answer echoes the version asked for (the account's
// own, Options::api_version, when none is). Unknown routes and records answer 404 NOT_FOUND
// error documents. Error documents carry "meta": {"id"}; a 201 carries "Location". A self-hosted
// service states its mode on every answer (Options::mode); a multiplayer one answers only the
// account-scoped form, and the ping.
//
// Adding a resource:
//   1. write tests/fake_keygen/<resource>.cpp with `void install_<resource>(FakeKeygen& fake)`;
//      most resources need only install_collection() with a CollectionSpec (list with paging,
//      limit and filters; get; create; update; delete; the documents checked as the service
//      checks them), plus fake.route() for their actions;
//   2. declare it in resources.hpp and call it from install_resources() in resources.cpp.
// The constructor runs install_resources() before it starts listening; a test may add routes.

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace fake_keygen {

using json = nlohmann::json;

/// One stored resource object.
struct Record {
    std::string id;
    std::string type;
    json attributes = json::object();
    json relationships = json::object();
};

/// A request as the routes see it, after the address prefix is taken off.
struct Call {
    std::string method;
    /// The decoded path segments after /v1 or /v1/accounts/<account>.
    std::vector<std::string> segments;
    /// Decoded query pairs ("+" is a blank), in arrival order.
    std::vector<std::pair<std::string, std::string>> query;
    /// The parsed body; null when there is none.
    json body;
    /// Values of ":name" pattern segments.
    std::map<std::string, std::string> params;

    std::optional<std::string> query_value(std::string_view name) const;
    const std::string& param(const std::string& name) const { return params.at(name); }
};

struct Reply {
    int status = 200;
    /// Written as the body unless null (a 204 has none).
    json body;
    std::vector<std::pair<std::string, std::string>> headers;
    /// A text/plain body in place of a JSON one.
    std::optional<std::string> text;
};

using RouteHandler = std::function<Reply(const Call&)>;

/// {"errors":[{"title", "detail"[, "code"][, "source": {"pointer": pointer}]}],
///  "meta": {"id": <request id>}}; an empty code is left out.
Reply error_reply(int status, std::string title, std::string detail, std::string code,
                  std::optional<std::string> pointer = std::nullopt);
/// 404 NOT_FOUND "The requested <singular> '<id>' was not found".
Reply not_found(std::string_view singular, std::string_view id);
/// 422 "Unprocessable resource" for one attribute: code e.g. "NAME_BLANK", detail e.g. "can't be
/// blank".
Reply invalid_attribute(std::string_view attribute, std::string code, std::string detail);
/// 400 PARAMETER_INVALID for a query parameter.
Reply invalid_parameter(std::string_view parameter, std::string detail);
/// 400 "Bad request" without a code, as the service refuses a document's shape before reading
/// it: "is missing", "is invalid", "unpermitted parameter", at the pointer.
Reply document_refusal(std::string detail, std::string pointer);
/// 422 "Unprocessable entity": an action that the record's state does not allow.
Reply state_refusal(std::string code, std::string detail, std::string pointer);

/// Records by type, each type in creation order. Thread: any (one lock).
class ResourceStore {
  public:
    /// Gives the record a new id (a version-4 UUID) unless it has one, and "created" and
    /// "updated" attributes (RFC 3339, UTC) unless the caller set them.
    Record insert(Record record);
    std::optional<Record> find(const std::string& type, const std::string& id) const;
    /// Newest first, as the service lists.
    std::vector<Record> all(const std::string& type) const;
    /// Hands each record to `visit`, newest first, without copying it; stops once `visit` returns
    /// false. `visit` runs under the store's lock and must not call the store.
    void each(const std::string& type, const std::function<bool(const Record&)>& visit) const;
    /// Replaces a stored record and stamps "updated"; false when there is none.
    bool replace(Record record);
    /// Sets one attribute of a stored record as the service's database may hold it, null
    /// included where its column allows null; false when there is no such record.
    bool set_attribute(const std::string& type, const std::string& id, const std::string& name,
                       json value);
    bool remove(const std::string& type, const std::string& id);

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Record>> m_records;
};

/// How the service is run. Unstated answers as the public address does: both forms, no
/// "Keygen-Mode" header. Singleplayer serves one account under both forms, Multiplayer refuses a
/// path without the account (404 "account is required"); both send "Keygen-Mode".
enum class ServiceMode { Unstated, Singleplayer, Multiplayer };

/// Accepted (Active) or refused tokens.
enum class TokenState { Active, Expired, Revoked };

struct Options {
    std::string token = "admin-token";
    std::string account = "fake-account";
    /// 0: a free port.
    int port = 0;
    /// The account's own API version: answered as "Keygen-Version" to requests that ask for none.
    std::string api_version = "1.8";
    /// Policies stored at start besides the seeded ones: "Policy 1" to "Policy N" of the first
    /// seeded product, created in that order.
    std::size_t policies = 0;
    /// Users (role "user") stored at start besides the seeded ones: "user1@example.org" to
    /// "userN@example.org", created in that order.
    std::size_t users = 0;
    /// Licenses stored at start besides the seeded ones: "License 1" to "License N", created in
    /// that order, under the standard policy, or with policies and users stored at start, spread
    /// over those policies and owned by those users in turn.
    std::size_t licenses = 0;
    /// Machines stored at start besides the seeded ones: "Machine 1" to "Machine N" of the
    /// seeded license without a machine limit, created in that order.
    std::size_t machines = 0;
    /// Webhook endpoints stored at start besides the seeded ones:
    /// "https://hooks.example.org/endpoint-1" to "-N", created in that order.
    std::size_t webhook_endpoints = 0;
    /// Webhook events stored at start besides the seeded ones, delivered to the first seeded
    /// endpoint, created in that order.
    std::size_t webhook_events = 0;
    /// Requests taken per minute, the others refused (see limit_requests); 0: no limit.
    std::size_t rate_limit = 0;
    /// Every Nth change (a POST, PATCH, PUT or DELETE the service makes) is answered with the
    /// service's 500 document after it was made, as a failing proxy or service does; 0: never.
    std::size_t fail_after_apply = 0;
    /// Each answer is held this long before it is sent, as a service across a network takes
    /// time to answer (the real one answers a page of licenses in 20-135 ms); 0: at once.
    std::size_t answer_delay_ms = 0;
    /// Connections stay open between requests, as the real service keeps them (the program).
    /// Off, each answer closes its connection, so that a client's idle connection never holds
    /// an in-process fake's teardown (httplib's worker waits up to five seconds on one).
    bool keep_alive = false;
    ServiceMode mode = ServiceMode::Unstated;
    /// When set, "METHOD target" of every request is also appended to this file, a line each,
    /// so that a test driving the standalone program can read what reached the service.
    std::string request_log{};
};

class FakeKeygen {
  public:
    /// Installs every resource and starts listening on 127.0.0.1.
    explicit FakeKeygen(Options options = {});
    ~FakeKeygen();
    FakeKeygen(const FakeKeygen&) = delete;
    FakeKeygen& operator=(const FakeKeygen&) = delete;

    /// "http://127.0.0.1:<port>": the domain of a self-hosted account.
    std::string base_url() const;
    int port() const { return m_port; }
    const Options& options() const { return m_options; }

    /// Blocks until stop() (the standalone program).
    void wait();
    void stop();

    /// A pattern is a path below the account root, e.g. "products/:id/actions/ban"; ":name"
    /// captures one segment. The first matching route answers. Thread: any.
    void route(std::string method, std::string_view pattern, RouteHandler handler);

    ResourceStore& store() { return m_store; }
    /// "/v1/accounts/<account>/<path>": a resource's "self" link.
    std::string link(std::string_view path) const;

    void set_token(std::string token, TokenState state);
    void set_api_version(std::string version);
    std::string api_version() const;

    /// "METHOD target" of every request received, in arrival order.
    std::vector<std::string> received() const;

    /// From now on, takes `per_minute` requests in each minute and refuses the others as the
    /// service does: 429 TOO_MANY_REQUESTS with the X-RateLimit-* headers and Retry-After, the
    /// reset being the end of the minute in Unix seconds. 0 takes every request again.
    void limit_requests(std::size_t per_minute);

  private:
    struct Route {
        std::string method;
        std::vector<std::string> pattern;
        RouteHandler handler;
    };
    Reply dispatch(Call& call, const std::optional<std::string>& authorization) const;
    std::optional<Reply> refuse_token(const std::optional<std::string>& authorization) const;
    std::optional<Reply> throttle();
    bool fails_after_applying(const std::string& method);

    Options m_options;
    ResourceStore m_store;
    std::vector<Route> m_routes;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, TokenState> m_tokens;
    std::vector<std::string> m_received;
    std::ofstream m_request_log;
    std::size_t m_rate_limit = 0;
    std::int64_t m_window_start = 0;
    std::size_t m_window_count = 0;
    std::size_t m_changes_received = 0;
};

/// A filter of a list: keeps a record for the query value.
using Filter = std::function<bool(const Record&, const std::string& value)>;
/// Keeps records whose attribute equals the value: a text as it is, a flag as "true" or "false".
Filter attribute_is(std::string attribute);
/// Keeps records whose relationship links to the id.
Filter relationship_is(std::string relationship);

/// What a create or update document may and must hold, as the service checks it before reading
/// it: another attribute or relationship is 400 "unpermitted parameter", a required one that is
/// absent 400 "is missing", each at its pointer.
struct DocumentRules {
    std::vector<std::string> attributes{};
    std::vector<std::string> relationships{};
    std::vector<std::string> required_attributes{};
    std::vector<std::string> required_relationships{};
};

/// The standard routes of one collection.
struct CollectionSpec {
    std::string type;      // "webhook-endpoints": the resource type and the URL segment
    std::string singular;  // "webhook endpoint": in not-found texts
    /// Query key ("product", "status") to its filter; other keys are ignored. A key ending in
    /// "[]" may be repeated and keeps a record that any of its values keeps.
    std::map<std::string, Filter> filters;
    /// A filter's values when the query has none (the service lists users of role "user" alone
    /// unless "roles[]" asks for others).
    std::map<std::string, std::vector<std::string>> default_filters{};
    /// Unset: any document of the collection's type is read.
    std::optional<DocumentRules> create_rules{};
    std::optional<DocumentRules> update_rules{};
    /// Create and update: check the attributes the document gives (vocabularies); an error reply
    /// refuses the document.
    std::function<std::optional<Reply>(const json& given)> check_given{};
    /// Create: fill defaults, check attributes; an error reply refuses the document.
    std::function<std::optional<Reply>(Record& created)> on_create{};
    /// Update: check the merged record; an error reply refuses the change.
    std::function<std::optional<Reply>(const Record& before, Record& after)> on_update{};
    /// Whether a paged list links "first" and "last" besides "self", "prev" and "next" (webhook
    /// events do not).
    bool first_and_last_links = true;
};

/// GET <type>: newest first; "page[number]" (1 to 100, "page[size]" 1 to 100, default 10; links
/// only then), "page[cursor]" (the records after that id, same order; an unknown id gives none)
/// or neither ("limit" 1 to 100, default 10); a "page[size]" alone is refused. No "meta".
/// GET/PATCH/DELETE <type>/:id, POST <type>. Documents carry "links.self".
void install_collection(FakeKeygen& fake, CollectionSpec spec);

/// {"data": resource} with its self link.
json resource_json(const FakeKeygen& fake, const Record& record);

}  // namespace fake_keygen
