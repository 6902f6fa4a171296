// Opens the settings store as the program does at start-up (folder from XDG_DATA_HOME, key from
// the secret service of DBUS_SESSION_BUS_ADDRESS, else the machine identifier) and works on the
// account registry, for tests that need processes of their own. Every log record goes to
// standard error.
//   store-probe add <prefix> <count>  adds the accounts "<prefix>-1" ... one change each
//   store-probe list                  prints {"names", "active", "flagged", "notice"} as JSON
//   store-probe key                   prints the key the secret service keeps, in its stored form
#include <spdlog/sinks/stdout_sinks.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "logging/backend.hpp"
#include "logging/record_format.hpp"
#include "services/account.hpp"
#include "services/secret_service_key.hpp"
#include "services/store.hpp"

namespace {

int fail(const std::string& why) {
    std::cerr << "store-probe: " << why << "\n";
    return 1;
}

int add(services::AccountService& accounts, const std::string& prefix, int count) {
    for (int i = 1; i <= count; ++i) {
        const std::string name = prefix + "-" + std::to_string(i);
        auto added = accounts.add_account({.name = name,
                                           .account_id = "acc-" + name,
                                           .token = keygen::Token("tok-" + name),
                                           .domain = ""});
        if (!added) return fail("adding " + name + ": " + added.error().display());
    }
    return 0;
}

int list(const services::StoreService& store, const services::AccountService& accounts) {
    nlohmann::json names = nlohmann::json::array();
    int flagged = 0;
    for (const auto& account : accounts.get_accounts()) {
        names.push_back(account.name);
        flagged += account.is_active;
    }
    auto active = accounts.get_active_account();
    const auto& notice = store.notice();
    std::cout << nlohmann::json{{"names", names},
                                {"active", active ? nlohmann::json(active->name) : nullptr},
                                {"flagged", flagged},
                                {"notice", notice ? nlohmann::json(notice->message) : nullptr}}
              << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sink->set_formatter(logging::record_formatter());
    logging::install({sink}, logging::Level::Trace);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "key") {
        auto kept = services::secret_service_settings_key();
        if (!kept) return fail(kept.error());
        std::cout << kept->key.to_text() << "\n";
        return 0;
    }
    auto store = services::StoreService::create({});
    if (!store) return fail(store.error().full());
    services::AccountService accounts(*store, std::make_shared<services::KeygenService>());
    if (command == "add" && argc == 4) return add(accounts, argv[2], std::stoi(argv[3]));
    if (command == "list") return list(**store, accounts);
    return fail("usage: store-probe add <prefix> <count> | list | key");
}
