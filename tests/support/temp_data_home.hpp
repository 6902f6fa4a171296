#pragma once
// A private temporary folder that stands in for the user's home and data folders: HOME and
// XDG_DATA_HOME point into it while the object lives, so no test touches the real user's files.
// The session bus address points at no bus meanwhile, so that no test reaches a secret service
// (the user's, or one another test started): the settings key is the machine-derived one.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace test_support {

class TempDataHome {
  public:
    TempDataHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorlan-test-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        save("HOME", m_saved_home);
        save("XDG_DATA_HOME", m_saved_data);
        save("DBUS_SESSION_BUS_ADDRESS", m_saved_bus);
        ::setenv("HOME", (m_root / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", data_home().c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (m_root / "no-bus").string()).c_str(),
                 1);
    }
    ~TempDataHome() {
        restore("HOME", m_saved_home);
        restore("XDG_DATA_HOME", m_saved_data);
        restore("DBUS_SESSION_BUS_ADDRESS", m_saved_bus);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path data_home() const { return m_root / "data"; }
    /// The application's folder under the data folder.
    std::filesystem::path app_dir() const { return data_home() / "studio.velmoray.quorlan"; }

  private:
    static void save(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name)) slot = value;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            ::setenv(name, slot->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::filesystem::path m_root;
    std::optional<std::string> m_saved_home;
    std::optional<std::string> m_saved_data;
    std::optional<std::string> m_saved_bus;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace test_support
