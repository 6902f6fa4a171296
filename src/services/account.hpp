#pragma once
// The account registry: the operator's service accounts, kept in the settings store under
// "accounts" (id to record) and "active_account_id", with the licensing-service client kept
// configured for the active one. Each change starts from the file as it is then (another process
// may have changed it) and writes both keys in one save, so a process killed while saving leaves
// the registry either as it was or as changed, never in between.
// Thread: any. One registry-wide lock spans each whole operation, so two never interleave.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "core/app_handle.hpp"
#include "services/account_config.hpp"
#include "services/keygen.hpp"
#include "services/service_error.hpp"
#include "services/store.hpp"

namespace services {

class AccountService {
  public:
    /// Repairs a stored active id that names no stored account (or is missing while accounts
    /// exist): the first stored account (by id) becomes active, or none when there is none.
    AccountService(std::shared_ptr<StoreService> store, std::shared_ptr<KeygenService> keygen);

    /// Takes the registered StoreService and KeygenService and registers the new service.
    static std::shared_ptr<AccountService> create(const core::AppHandle& app);

    /// Every record, sorted by name (bytewise, stable). An unreadable stored list reads as empty.
    std::vector<AccountConfig> get_accounts() const;
    std::optional<AccountConfig> get_active_account() const;

    /// The new record's id. The first account without an active one becomes active.
    tl::expected<std::string, ServiceError> add_account(const AddAccountRequest& request);
    /// False when no record has this id (nothing is written then).
    tl::expected<bool, ServiceError> remove_account(const std::string& id);
    tl::expected<bool, ServiceError> switch_account(const std::string& id);
    tl::expected<void, ServiceError> clear_all_accounts();

    /// Configures the client for the stored active account; never fails.
    void init_keygen_for_active_account() const;

  private:
    using AccountMap = std::map<std::string, AccountConfig>;

    /// The records with the active id they are read with: it names a record whenever there are
    /// any, and exactly that record is flagged active.
    struct Registry {
        AccountMap accounts;
        std::optional<std::string> active_id;

        void make_active(std::optional<std::string> id);
    };

    /// The registry in the entries, made consistent as above; none when "accounts" holds
    /// something that is not a map of readable records. `repaired` tells whether it differs from
    /// what is stored.
    static std::optional<Registry> read_registry(const nlohmann::json& entries,
                                                 bool* repaired = nullptr);
    /// The registry as last read from the store.
    std::optional<Registry> stored_registry() const;
    /// Edits the registry as the file holds it now and writes both keys in one save when `edit`
    /// answers true (false: nothing is written; an error stops the change). Refuses when the stored
    /// list is unreadable, so a change never replaces records it could not read. Gives the registry
    /// as edited.
    tl::expected<Registry, ServiceError> change(
        const std::function<tl::expected<bool, ServiceError>(Registry& registry)>& edit);
    std::optional<AccountConfig> active_account() const;
    void configure_client(const AccountConfig& account, const std::string& failure_text) const;
    void clear_client() const;

    std::shared_ptr<StoreService> m_store;
    std::shared_ptr<KeygenService> m_keygen;
    mutable std::mutex m_mutex;
};

}  // namespace services
