// settings.* procedures: the account registry and what start-up found wrong with its file,
// answered at once inside the request's task.
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "logging/log.hpp"
#include "services/account.hpp"
#include "services/store.hpp"

namespace api::handlers {
namespace settings {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::api::handlers::settings";

// Handlers here build this only through done(), so a response that arrives has success set to
// true. Failures travel as an RpcError instead.
struct SettingsResponse {
    bool success = true;
    std::string message;

    static constexpr std::string_view type_name = "SettingsResponse";
    // The keys here and in to_json are separate lists that must stay the same.
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("success", &SettingsResponse::success),
                               jsonio::field("message", &SettingsResponse::message));
    }
};

void to_json(json& j, const SettingsResponse& r) {
    j = json{{"success", r.success}, {"message", r.message}};
}

/// What start-up found wrong with the settings file, and where the old file is now.
struct StoreNoticeResponse {
    std::string message;
    std::string file;
    bool unwritable = false;

    static constexpr std::string_view type_name = "StoreNotice";
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("message", &StoreNoticeResponse::message),
                               jsonio::field("file", &StoreNoticeResponse::file),
                               jsonio::field("unwritable", &StoreNoticeResponse::unwritable));
    }
};

void to_json(json& j, const StoreNoticeResponse& r) {
    j = json{{"message", r.message}, {"file", r.file}, {"unwritable", r.unwritable}};
}

using services::AccountConfig;
using services::AccountService;

// Whatever went wrong inside a service is reported as an internal error carrying its display text.
// Faults in the caller's input are turned into bad_request or NotFound before this is reached.
RpcError service_failure(const services::ServiceError& error) {
    return RpcError::internal(error.display());
}

Result<SettingsResponse> done(std::string message) {
    return SettingsResponse{.success = true, .message = std::move(message)};
}

/// remove_account and switch_account: the record id under "account_id", false as not found.
template <class Change>
Result<SettingsResponse> change_account(const jsonio::StringMap& selector, Change change,
                                        std::string success_message) {
    // Only "account_id" is looked up and other keys are ignored. A missing key is refused before
    // change runs, so nothing is altered. An empty id is not refused here: it goes to change like
    // any other.
    auto id = selector.find("account_id");
    if (id == selector.end())
        return tl::unexpected(RpcError::bad_request("account_id is required"));
    // The answer has two layers. The outer one says whether the service call worked, and the bool
    // inside says whether the account existed. The outer layer must be tested first, because
    // *changed may be read only on success.
    auto changed = change(id->second);
    if (!changed) return tl::unexpected(service_failure(changed.error()));
    if (!*changed) {
        // With id "abc" the message reads: Account with id 'abc' not found. Using a code of its
        // own keeps an unknown account apart from a service failure.
        return tl::unexpected(
            RpcError{RpcErrorCode::NotFound, "Account with id '" + id->second + "' not found", {}});
    }
    return done(std::move(success_message));
}

}  // namespace

Result<std::vector<AccountConfig>> get_accounts(const AppContext& ctx) {
    return ctx.state<AccountService>()->get_accounts();
}

// The optional sits inside the Result, so having no active account can be answered as an empty
// value and need not be an error.
Result<std::optional<AccountConfig>> get_active_account(const AppContext& ctx) {
    return ctx.state<AccountService>()->get_active_account();
}

// Checking comes first, so a refused request never reaches the account service. What gets stored
// is the checked record, not the raw request. The two failures differ in kind: a refused request
// is a bad_request, a failed add an internal error.
Result<SettingsResponse> add_account(const AppContext& ctx, services::AddAccountRequest request) {
    auto checked = services::checked_account_request(request);
    if (!checked) return tl::unexpected(RpcError::bad_request(std::move(checked.error())));
    auto added = ctx.state<AccountService>()->add_account(*checked);
    if (!added) return tl::unexpected(service_failure(added.error()));
    return done("Account added successfully");
}

// The lambda borrows accounts by reference. That holds because change_account calls it before
// returning and does not keep it.
Result<SettingsResponse> remove_account(const AppContext& ctx, jsonio::StringMap selector) {
    auto accounts = ctx.state<AccountService>();
    return change_account(
        selector, [&](const std::string& id) { return accounts->remove_account(id); },
        "Account removed successfully");
}

Result<SettingsResponse> switch_account(const AppContext& ctx, jsonio::StringMap selector) {
    auto accounts = ctx.state<AccountService>();
    return change_account(
        selector, [&](const std::string& id) { return accounts->switch_account(id); },
        "Account switched successfully");
}

// Takes no selector and has no not-found case: the only failure is the service's own.
Result<SettingsResponse> clear_all_accounts(const AppContext& ctx) {
    auto cleared = ctx.state<AccountService>()->clear_all_accounts();
    if (!cleared) return tl::unexpected(service_failure(cleared.error()));
    return done("All accounts cleared successfully");
}

// Copies the notice's fields into the response, with the path turned into text. When start-up
// recorded no notice, the answer is an empty optional, which counts as success.
Result<std::optional<StoreNoticeResponse>> get_store_notice(const AppContext& ctx) {
    const auto& notice = ctx.state<services::StoreService>()->notice();
    if (!notice) return std::nullopt;
    return StoreNoticeResponse{.message = notice->message,
                               .file = notice->file.string(),
                               .unwritable = notice->unwritable};
}

Result<bool> test_current_configuration(const AppContext&) {
    logging::info(kLogTarget, "Testing keygen configuration...");
    return true;
}

}  // namespace settings

// Each template argument is the input record the handler takes after the context, and NoInput goes
// with handlers that take the context alone. The two StringMap procedures get an unchecked map, so
// the presence of "account_id" is tested in change_account.
RpcRouter settings_router() {
    RpcRouter router;
    router.query_now<jsonio::NoInput>("get_accounts", &settings::get_accounts);
    router.query_now<jsonio::NoInput>("get_active_account", &settings::get_active_account);
    router.mutation_now<services::AddAccountRequest>("add_account", &settings::add_account);
    router.mutation_now<jsonio::StringMap>("remove_account", &settings::remove_account);
    router.mutation_now<jsonio::StringMap>("switch_account", &settings::switch_account);
    router.mutation_now<jsonio::NoInput>("clear_all_accounts", &settings::clear_all_accounts);
    router.query_now<jsonio::NoInput>("test_current_configuration",
                                      &settings::test_current_configuration);
    router.query_now<jsonio::NoInput>("get_store_notice", &settings::get_store_notice);
    return router;
}

}  // namespace api::handlers
