#pragma once
// A session bus of its own (dbus-daemon) and, if asked, an unlocked secret service on it
// (gnome-keyring, keyrings in a private folder), or one that never answers; all ended with the
// object. A program given address() as DBUS_SESSION_BUS_ADDRESS meets them and nothing of the
// user's session, so tests that use one never meet another's.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace test_support {

class SecretServiceSession {
  public:
    enum class Service {
        Keyring,
        None,
        Hung,  // calls to the secret service wait for a start that never comes
    };

    /// Returns once the keyring's default collection answers. Throws when something cannot be
    /// started or does not answer within a minute.
    explicit SecretServiceSession(Service service = Service::Keyring);
    ~SecretServiceSession();
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    const std::string& address() const { return m_address; }

    /// Starts the keyring afresh over the same keyring files, as a new login does: with its
    /// password (unlocked), or without it (locked). Only with Service::Keyring.
    void restart_keyring(bool unlocked);

  private:
    void start_bus(bool hung_service);
    void start_keyring(bool unlocked);
    void end();

    std::filesystem::path m_root;
    pid_t m_bus = -1;
    pid_t m_keyring = -1;
    std::string m_address;
};

}  // namespace test_support
