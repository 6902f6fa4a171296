#include "services/account.hpp"

#include <algorithm>

#include "logging/log.hpp"

namespace services {
namespace {

constexpr const char* kTarget = "quorlan_lib::services::account";
constexpr const char* kAccountsKey = "accounts";
constexpr const char* kActiveKey = "active_account_id";

}  // namespace

AccountService::AccountService(std::shared_ptr<StoreService> store,
                               std::shared_ptr<KeygenService> keygen)
    : m_store(std::move(store)), m_keygen(std::move(keygen)) {}

std::shared_ptr<AccountService> AccountService::create(const shell::AppHandle& app) {
    auto service =
        std::make_shared<AccountService>(app.state<StoreService>(), app.state<KeygenService>());
    app.manage(service);
    return service;
}

std::optional<AccountService::AccountMap> AccountService::read_accounts() const {
    auto stored = m_store->get(kAccountsKey);
    if (!stored) return AccountMap{};
    if (!stored->is_object()) return std::nullopt;
    AccountMap accounts;
    for (const auto& [id, value] : stored->items()) {
        auto record = api::decode_record<AccountConfig>(value);
        if (!record) return std::nullopt;
        accounts.emplace(id, std::move(*record));
    }
    return accounts;
}

tl::expected<AccountService::AccountMap, ServiceError> AccountService::accounts_for_change() const {
    if (auto accounts = read_accounts()) return std::move(*accounts);
    return tl::unexpected(
        ServiceError::make("The stored accounts cannot be read; they are left unchanged"));
}

tl::expected<void, ServiceError> AccountService::write_accounts(const AccountMap& accounts) {
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [id, account] : accounts) stored[id] = stored_json(account);
    return m_store->set(kAccountsKey, std::move(stored));
}

std::optional<AccountConfig> AccountService::active_account() const {
    auto active_id = m_store->get_string(kActiveKey);
    if (!active_id) return std::nullopt;
    auto accounts = read_accounts();
    if (!accounts) return std::nullopt;
    auto it = accounts->find(*active_id);
    if (it == accounts->end()) return std::nullopt;
    return it->second;
}

void AccountService::make_active(AccountMap& accounts, const std::string& id) const {
    for (auto& [record_id, account] : accounts) {
        account.is_active = record_id == id;
        if (!account.is_active) continue;
        if (auto configured = m_keygen->configure(account); !configured) {
            logging::warn(kTarget, "Failed to configure keygen for account " + id + ": " +
                                       keygen::display_text(configured.error()));
        }
    }
}

std::vector<AccountConfig> AccountService::get_accounts() const {
    std::lock_guard lock(m_mutex);
    std::vector<AccountConfig> list;
    for (auto& [id, account] : read_accounts().value_or(AccountMap{}))
        list.push_back(std::move(account));
    std::stable_sort(list.begin(), list.end(), [](const AccountConfig& a, const AccountConfig& b) {
        return a.name < b.name;
    });
    return list;
}

std::optional<AccountConfig> AccountService::get_active_account() const {
    std::lock_guard lock(m_mutex);
    return active_account();
}

tl::expected<std::string, ServiceError> AccountService::add_account(
    const AddAccountRequest& request) {
    std::lock_guard lock(m_mutex);
    auto accounts = accounts_for_change();
    if (!accounts) return tl::unexpected(accounts.error());
    auto id = new_account_id();
    if (!id) return tl::unexpected(ServiceError::make(id.error()));
    AccountConfig& account = (*accounts)[*id];
    account = AccountConfig{.id = *id,
                            .name = request.name,
                            .account_id = request.account_id,
                            .token = request.token,
                            .domain = request.domain,
                            .token_kind = std::nullopt,
                            .permissions = {},
                            .is_active = false};
    if (!m_store->get(kActiveKey)) {
        if (auto stored = m_store->set(kActiveKey, *id); !stored)
            return tl::unexpected(stored.error());
        account.is_active = true;
        if (auto configured = m_keygen->configure(account); !configured) {
            logging::warn(kTarget, "Failed to configure keygen for new account: " +
                                       keygen::display_text(configured.error()));
        }
    }
    if (auto written = write_accounts(*accounts); !written) return tl::unexpected(written.error());
    return *id;
}

tl::expected<bool, ServiceError> AccountService::remove_account(const std::string& id) {
    std::lock_guard lock(m_mutex);
    auto accounts = accounts_for_change();
    if (!accounts) return tl::unexpected(accounts.error());
    if (accounts->erase(id) == 0) return false;
    if (m_store->get_string(kActiveKey) == id) {
        if (!accounts->empty()) {
            const std::string chosen = accounts->begin()->first;
            if (auto stored = m_store->set(kActiveKey, chosen); !stored)
                return tl::unexpected(stored.error());
            make_active(*accounts, chosen);
        } else {
            if (auto removed = m_store->remove(kActiveKey); !removed)
                return tl::unexpected(removed.error());
            if (auto cleared = m_keygen->clear(); !cleared) {
                logging::warn(kTarget, "Failed to clear keygen config: " +
                                           keygen::display_text(cleared.error()));
            }
        }
    }
    if (auto written = write_accounts(*accounts); !written) return tl::unexpected(written.error());
    return true;
}

tl::expected<bool, ServiceError> AccountService::switch_account(const std::string& id) {
    std::lock_guard lock(m_mutex);
    auto accounts = accounts_for_change();
    if (!accounts) return tl::unexpected(accounts.error());
    if (!accounts->contains(id)) return false;
    make_active(*accounts, id);
    if (auto stored = m_store->set(kActiveKey, id); !stored) return tl::unexpected(stored.error());
    if (auto written = write_accounts(*accounts); !written) return tl::unexpected(written.error());
    return true;
}

tl::expected<void, ServiceError> AccountService::clear_all_accounts() {
    std::lock_guard lock(m_mutex);
    if (auto accounts = accounts_for_change(); !accounts) return tl::unexpected(accounts.error());
    if (auto written = write_accounts({}); !written) return tl::unexpected(written.error());
    if (auto removed = m_store->remove(kActiveKey); !removed)
        return tl::unexpected(removed.error());
    if (auto cleared = m_keygen->clear(); !cleared) {
        logging::warn(kTarget,
                      "Failed to clear keygen config: " + keygen::display_text(cleared.error()));
    }
    return {};
}

void AccountService::init_keygen_for_active_account() const {
    std::lock_guard lock(m_mutex);
    auto active = active_account();
    if (!active) {
        logging::info(kTarget, "No active account found, keygen config not initialized");
        return;
    }
    if (auto configured = m_keygen->configure(*active); !configured) {
        logging::warn(kTarget, "Failed to initialize keygen config for active account: " +
                                   keygen::display_text(configured.error()));
        return;
    }
    logging::info(kTarget, "Keygen config initialized for account: " + active->name);
}

}  // namespace services
