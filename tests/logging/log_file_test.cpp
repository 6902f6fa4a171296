// The log file on a disk that fills up and is freed again. The process's file-size limit stands
// in for the full disk: a write past it is cut short at the limit, the next one is refused.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "logging/backend.hpp"
#include "logging/log.hpp"
#include "logging/record_format.hpp"
#include "logging/sinks.hpp"
#include "support/temp_data_home.hpp"

namespace {

/// Files of this process cannot grow past bytes while it lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uintmax_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Past the limit the kernel also raises this signal, whose default ends the process; a
        // full disk raises none, and the write's failure is what the sink sees.
        m_saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_saved_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_saved{};
    void (*m_saved_handler)(int) = SIG_DFL;
};

/// The lines without their time stamps ("[yyyy-mm-dd][hh:mm:ss]").
std::vector<std::string> records_in(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.size() > 22 ? line.substr(22) : line);
    return lines;
}

TEST(LogFile, KeepsWholeLinesThroughAFullDiskAndGoesOnOnceThereIsRoom) {
    test_support::TempDataHome home;
    const auto path = home.root() / "logs" / "quorlan.log";
    auto sink = logging::open_log_file(path);
    ASSERT_TRUE(sink) << sink.error();
    (*sink)->set_formatter(logging::record_formatter());
    logging::install({*sink}, logging::Level::Info);

    logging::info("quorlan_lib", "before the disk filled");
    const auto one_line = std::filesystem::file_size(path);
    {
        // Room for part of the next line only.
        FileSizeLimit full(one_line + 30);
        logging::info("quorlan_lib", "cut short by the full disk");
        EXPECT_EQ(std::filesystem::file_size(path), one_line) << "the cut line is taken back";
        logging::info("quorlan_lib", "refused by the full disk");
        EXPECT_EQ(std::filesystem::file_size(path), one_line);
    }
    logging::info("quorlan_lib", "after the disk was freed");
    logging::warn("quorlan_lib", "and on");
    logging::uninstall();

    const std::string text = test_support::read_file(path);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(records_in(text), (std::vector<std::string>{
                                    "[INFO][quorlan_lib] before the disk filled",
                                    "[INFO][quorlan_lib] after the disk was freed",
                                    "[WARN][quorlan_lib] and on",
                                }));
}

}  // namespace
