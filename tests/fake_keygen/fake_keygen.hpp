#pragma once
// A fake licensing service for tests and for trying the program: stateful, in memory, on
// loopback, speaking JSON:API documents ("application/vnd.api+json") under both address forms,
// /v1/accounts/<account>/... and /v1/....
//
// Every request but the ping needs "Authorization: Bearer <token>" with a known token (401
// TOKEN_MISSING without one, 401 TOKEN_INVALID with an unknown one, 403 with the state a test
// gave the token). Unknown routes and records answer 404 NOT_FOUND error documents.
//
// Adding a resource:
//   1. write tests/fake_keygen/<resource>.cpp with `void install_<resource>(FakeKeygen& fake)`;
//      most resources need only install_collection() with a CollectionSpec (list with
//      page[size], page[number], limit and filters; get; create; update; delete), plus
//      fake.route() for their actions;
//   2. declare it in resources.hpp and call it from install_resources() in resources.cpp.
// The constructor runs install_resources() before it starts listening; a test may add routes.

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
};

using RouteHandler = std::function<Reply(const Call&)>;

/// {"errors":[{"title", "detail", "code"[, "source": {"pointer": pointer}]}]}
Reply error_reply(int status, std::string title, std::string detail, std::string code,
                  std::optional<std::string> pointer = std::nullopt);
/// 404 NOT_FOUND "The requested <singular> '<id>' was not found".
Reply not_found(std::string_view singular, std::string_view id);
/// 422 for one attribute: code e.g. "NAME_BLANK", detail e.g. "can't be blank".
Reply invalid_attribute(std::string_view attribute, std::string code, std::string detail);
/// 400 PARAMETER_INVALID for a query parameter.
Reply invalid_parameter(std::string_view parameter, std::string detail);

/// Records by type, each type in creation order. Thread: any (one lock).
class ResourceStore {
  public:
    /// Gives the record a new id (a version-4 UUID) unless it has one, and "created" and
    /// "updated" attributes (RFC 3339, UTC) unless the caller set them.
    Record insert(Record record);
    std::optional<Record> find(const std::string& type, const std::string& id) const;
    /// Newest first, as the service lists.
    std::vector<Record> all(const std::string& type) const;
    /// Replaces a stored record and stamps "updated"; false when there is none.
    bool replace(Record record);
    bool remove(const std::string& type, const std::string& id);

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Record>> m_records;
};

/// Accepted (Active) or refused tokens.
enum class TokenState { Active, Expired, Revoked };

struct Options {
    std::string token = "admin-token";
    std::string account = "fake-account";
    /// 0: a free port.
    int port = 0;
    /// Sent by the ping as "Keygen-Version".
    std::string api_version = "1.7";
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

  private:
    struct Route {
        std::string method;
        std::vector<std::string> pattern;
        RouteHandler handler;
    };
    Reply dispatch(Call& call, const std::optional<std::string>& authorization) const;
    std::optional<Reply> refuse_token(const std::optional<std::string>& authorization) const;

    Options m_options;
    ResourceStore m_store;
    std::vector<Route> m_routes;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, TokenState> m_tokens;
    std::vector<std::string> m_received;
};

/// A filter of a list: keeps a record for the query value.
using Filter = std::function<bool(const Record&, const std::string& value)>;
/// Keeps records whose attribute (a string) equals the value.
Filter attribute_is(std::string attribute);
/// Keeps records whose relationship links to the id.
Filter relationship_is(std::string relationship);

/// The standard routes of one collection.
struct CollectionSpec {
    std::string type;      // "webhook-endpoints": the resource type and the URL segment
    std::string singular;  // "webhook endpoint": in not-found texts
    /// Query key ("product", "status") to its filter; other keys are ignored.
    std::map<std::string, Filter> filters;
    /// Create: fill defaults, check attributes; an error reply refuses the document.
    std::function<std::optional<Reply>(Record& created)> on_create;
    /// Update: check the merged record; an error reply refuses the change.
    std::function<std::optional<Reply>(const Record& before, Record& after)> on_update;
};

/// GET <type> (page[size] 1..100, default 10; page[number] from 1; limit 1..100 when no page is
/// given), GET/PATCH/DELETE <type>/:id, POST <type>. Documents carry "links.self".
void install_collection(FakeKeygen& fake, CollectionSpec spec);

/// {"data": resource} with its self link.
json resource_json(const FakeKeygen& fake, const Record& record);

}  // namespace fake_keygen
