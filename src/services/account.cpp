/*
 * Turns the two stored entries into a consistent registry of accounts, edits it and keeps the
 * keygen client in step with the active one. Reads go from the store through read_registry, which
 * fixes the active id and flags in memory. Writes go through change, which runs an edit callback
 * inside the store's update and hands back the edited registry. The public operations then use
 * that result, not a second read, to decide whether to configure or clear the client. They take
 * m_mutex themselves, while the private helpers take no lock.
 */
#include "services/account.hpp"

#include <algorithm>

#include "logging/log.hpp"

namespace services {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::services::account";
constexpr const char* kAccountsKey = "accounts";
constexpr const char* kActiveKey = "active_account_id";

/// The two keys the registry keeps, as the store last read them.
nlohmann::json stored_entries(const StoreService& store) {
    // A key the store has no value for is left out, so read_registry sees it as absent rather than
    // as null.
    nlohmann::json entries = nlohmann::json::object();
    for (const char* key : {kAccountsKey, kActiveKey}) {
        if (auto value = store.get(key)) entries[key] = std::move(*value);
    }
    return entries;
}

}  // namespace

AccountService::AccountService(std::shared_ptr<StoreService> store,
                               std::shared_ptr<KeygenService> keygen)
    : m_store(std::move(store)), m_keygen(std::move(keygen)) {
    bool repaired = false;
    // An unreadable list ends here too, so it stays as stored and construction still succeeds.
    if (!read_registry(stored_entries(*m_store), &repaired) || !repaired) return;
    // The edit touches nothing: change has already read the registry in its repaired form, and
    // answering true is enough to have that form written.
    auto written = change([](Registry&) -> tl::expected<bool, ServiceError> { return true; });
    if (!written) {
        logging::warn(kLogTarget,
                      "Failed to store the repaired active account: " + written.error().display());
        return;
    }
    logging::warn(kLogTarget, "Repaired the stored active account; now active: " +
                                  written->active_id.value_or("none"));
}

std::shared_ptr<AccountService> AccountService::create(const core::AppHandle& app) {
    auto service =
        std::make_shared<AccountService>(app.state<StoreService>(), app.state<KeygenService>());
    app.manage(service);
    return service;
}

// Rewrites every flag, so two records can't both stay active; with no id all flags become false.
// The id must already be in accounts, or active_id would name a missing record.
void AccountService::Registry::make_active(std::optional<std::string> id) {
    active_id = std::move(id);
    for (auto& [record_id, account] : accounts) account.is_active = record_id == active_id;
}

// Absent accounts give an empty registry, but a single undecodable record rejects the whole list,
// because a partial one would be written back without it. `repaired` is set only when a registry
// is returned.
std::optional<AccountService::Registry> AccountService::read_registry(const nlohmann::json& entries,
                                                                      bool* repaired) {
    Registry registry;
    if (auto stored = entries.find(kAccountsKey); stored != entries.end()) {
        if (!stored->is_object()) return std::nullopt;
        for (const auto& [id, value] : stored->items()) {
            auto record = jsonio::decode_record<AccountConfig>(value);
            if (!record) return std::nullopt;
            registry.accounts.emplace(id, std::move(*record));
        }
    }
    std::optional<std::string> stored_active;
    if (auto active = entries.find(kActiveKey); active != entries.end() && active->is_string())
        stored_active = active->get<std::string>();
    std::optional<std::string> active = stored_active;
    // With records "a" and "b" and a stored active id "z", "a" becomes active, the map being
    // ordered by id, and `changed` below is true.
    if (!active || !registry.accounts.contains(*active)) {
        active = registry.accounts.empty() ? std::nullopt
                                           : std::optional(registry.accounts.begin()->first);
    }
    bool changed = active != stored_active;
    // Stored flags are compared before make_active overwrites them; a wrong flag counts as a
    // repair even when the active id was right.
    for (const auto& [id, account] : registry.accounts)
        changed |= account.is_active != (id == active);
    registry.make_active(std::move(active));
    if (repaired) *repaired = changed;
    return registry;
}

std::optional<AccountService::Registry> AccountService::stored_registry() const {
    return read_registry(stored_entries(*m_store));
}

tl::expected<AccountService::Registry, ServiceError> AccountService::change(
    const std::function<tl::expected<bool, ServiceError>(Registry&)>& edit) {
    Registry result;
    auto done = m_store->update(
        [&](const nlohmann::json& entries) -> tl::expected<StoreChanges, ServiceError> {
            auto registry = read_registry(entries);
            if (!registry) {
                return tl::unexpected(ServiceError::make(
                    "The stored accounts cannot be read; they are left unchanged"));
            }
            auto edited = edit(*registry);
            if (!edited) return tl::unexpected(std::move(edited.error()));
            // Filled before the check for false, so the caller gets the current registry even when
            // nothing is written; switch_account relies on this.
            result = std::move(*registry);
            if (!*edited) return StoreChanges{};
            nlohmann::json stored = nlohmann::json::object();
            // stored_json is needed here: the default JSON conversion blanks the token and may
            // mask the domain, and saving that would lose both.
            for (const auto& [id, account] : result.accounts) stored[id] = stored_json(account);
            std::optional<nlohmann::json> active;
            if (result.active_id) active = *result.active_id;
            return StoreChanges{{kAccountsKey, std::move(stored)}, {kActiveKey, std::move(active)}};
        });
    if (!done) return tl::unexpected(std::move(done.error()));
    return result;
}

// The caller must hold m_mutex. It isn't recursive, so a method that already holds it calls this
// one and not get_active_account. The lookup with at() can't miss, since read_registry leaves
// active_id naming an existing record or empty.
std::optional<AccountConfig> AccountService::active_account() const {
    auto registry = stored_registry();
    if (!registry || !registry->active_id) return std::nullopt;
    return registry->accounts.at(*registry->active_id);
}

// A failure is only logged: the registry change is already stored by then, so the calling
// operation still reports success.
void AccountService::configure_client(const AccountConfig& account,
                                      const std::string& failure_text) const {
    if (auto configured = m_keygen->configure(account); !configured)
        logging::warn(kLogTarget, failure_text + keygen::display_text(configured.error()));
}

void AccountService::clear_client() const {
    if (auto cleared = m_keygen->clear(); !cleared) {
        logging::warn(kLogTarget,
                      "Failed to clear keygen config: " + keygen::display_text(cleared.error()));
    }
}

std::vector<AccountConfig> AccountService::get_accounts() const {
    std::lock_guard lock(m_mutex);
    std::vector<AccountConfig> list;
    if (auto registry = stored_registry()) {
        for (auto& [id, account] : registry->accounts) list.push_back(std::move(account));
    }
    // The list arrives in id order, which the stable sort keeps for equal names. Comparison is by
    // byte, so "Zoe" comes before "adam".
    std::stable_sort(list.begin(), list.end(), [](const AccountConfig& a, const AccountConfig& b) {
        return a.name < b.name;
    });
    return list;
}

std::optional<AccountConfig> AccountService::get_active_account() const {
    std::lock_guard lock(m_mutex);
    return active_account();
}

// The client is configured only once the change is stored, so a failed save changes nothing.

tl::expected<std::string, ServiceError> AccountService::add_account(
    const AddAccountRequest& request) {
    std::lock_guard lock(m_mutex);
    std::string id;
    bool first_active = false;
    auto registry = change([&](Registry& registry) -> tl::expected<bool, ServiceError> {
        auto new_id = new_account_id();
        if (!new_id) return tl::unexpected(ServiceError::make(new_id.error()));
        id = std::move(*new_id);
        // Taken before make_active sets the id. After read_registry an empty active_id means there
        // are no accounts, so this holds just for the first one.
        first_active = !registry.active_id;
        registry.accounts[id] = AccountConfig{.id = id,
                                              .name = request.name,
                                              .account_id = request.account_id,
                                              .token = request.token,
                                              .domain = request.domain,
                                              .token_kind = std::nullopt,
                                              .permissions = {},
                                              .is_active = false};
        // Must follow the insertion, because make_active flags only records already in the map.
        if (first_active) registry.make_active(id);
        return true;
    });
    if (!registry) return tl::unexpected(std::move(registry.error()));
    if (first_active) {
        configure_client(registry->accounts.at(id), "Failed to configure keygen for new account: ");
    }
    return id;
}

tl::expected<bool, ServiceError> AccountService::remove_account(const std::string& id) {
    std::lock_guard lock(m_mutex);
    bool found = false;
    bool was_active = false;
    auto registry = change([&](Registry& registry) -> tl::expected<bool, ServiceError> {
        found = registry.accounts.erase(id) != 0;
        if (!found) return false;
        was_active = registry.active_id == id;
        if (was_active) {
            // Runs after the erase, so the removed record can't be picked again. Removing active
            // "a" from "a" and "b" makes "b" active; removing the last record leaves none.
            registry.make_active(registry.accounts.empty()
                                     ? std::nullopt
                                     : std::optional(registry.accounts.begin()->first));
        }
        return true;
    });
    if (!registry) return tl::unexpected(std::move(registry.error()));
    // An unknown id is not an error for change, so `found` tells it apart from a removal.
    if (!found) return false;
    // Removing an inactive account leaves the client as it is.
    if (was_active && registry->active_id) {
        configure_client(registry->accounts.at(*registry->active_id),
                         "Failed to configure keygen for account " + *registry->active_id + ": ");
    } else if (was_active) {
        clear_client();
    }
    return true;
}

tl::expected<bool, ServiceError> AccountService::switch_account(const std::string& id) {
    std::lock_guard lock(m_mutex);
    auto registry = change([&](Registry& registry) -> tl::expected<bool, ServiceError> {
        if (!registry.accounts.contains(id)) return false;
        registry.make_active(id);
        return true;
    });
    if (!registry) return tl::unexpected(std::move(registry.error()));
    // Repeats the callback's test on the returned registry, since change succeeds for an unknown
    // id as well. Switching to the account already active still saves and configures the client
    // again.
    if (!registry->accounts.contains(id)) return false;
    configure_client(registry->accounts.at(id),
                     "Failed to configure keygen for account " + id + ": ");
    return true;
}

tl::expected<void, ServiceError> AccountService::clear_all_accounts() {
    std::lock_guard lock(m_mutex);
    auto registry = change([](Registry& registry) -> tl::expected<bool, ServiceError> {
        registry = Registry{};
        return true;
    });
    // An unreadable stored list makes change refuse here as well, and the client then keeps its
    // configuration.
    if (!registry) return tl::unexpected(std::move(registry.error()));
    clear_client();
    return {};
}

void AccountService::init_keygen_for_active_account() const {
    std::lock_guard lock(m_mutex);
    auto active = active_account();
    // Also taken when the stored accounts can't be read, as active_account gives none for both
    // cases.
    if (!active) {
        logging::info(kLogTarget, "No active account found, keygen config not initialized");
        return;
    }
    // Calls keygen directly instead of configure_client, which returns nothing, because the
    // success message below must be skipped on failure.
    if (auto configured = m_keygen->configure(*active); !configured) {
        logging::warn(kLogTarget, "Failed to initialize keygen config for active account: " +
                                      keygen::display_text(configured.error()));
        return;
    }
    logging::info(kLogTarget, "Keygen config initialized for account: " + active->name);
}

}  // namespace services
