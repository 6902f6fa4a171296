#pragma once
// Makes a folder read-only (mode 0500) while the object lives, and then gives back its mode. Root
// would write there all the same, so the calling thread's capabilities that pass over file modes
// are set aside meanwhile (capabilities are per thread; the other threads keep theirs).

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

namespace test_support {

class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
        struct stat info {};
        ::stat(m_folder.c_str(), &info);
        m_mode = info.st_mode & 07777;
        ::chmod(m_folder.c_str(), 0500);
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        ::syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &m_header, lowered);
    }
    ~ReadOnlyFolder() {
        ::syscall(SYS_capset, &m_header, m_saved);
        ::chmod(m_folder.c_str(), m_mode);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  private:
    std::filesystem::path m_folder;
    mode_t m_mode = 0700;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
};

}  // namespace test_support
