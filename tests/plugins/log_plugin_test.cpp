/*
 * Installs the log plugin through an app handle, writes records with the logging calls and reads
 * back what each destination received. The record's target picks the file: exactly "webview" goes
 * to webview.log, the other targets used here to quorlan.log. Logging is reached through free
 * functions and its state outlives a test, so the fixture uninstalls it afterwards, and tests that
 * install it in a loop uninstall it in each round. Time stamps differ from run to run, so they are
 * checked for shape and cut off before texts are compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "logging/backend.hpp"
#include "logging/log.hpp"
#include "plugins/log.hpp"
#include "support/recording_event_bridge.hpp"
#include "support/temp_data_home.hpp"

namespace {

using json = nlohmann::json;
using test_support::read_file;
using test_support::write_file;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// The line without its time stamp, after checking the stamp's shape.
std::string without_time(const std::string& line) {
    // The date part takes 12 characters and the time part 10, brackets included, so the rest of
    // the line starts at index 22.
    constexpr std::size_t kStampLength = 22;  // [yyyy-mm-dd][hh:mm:ss]
    EXPECT_THAT(line, testing::ContainsRegex(
                          "^\\[[0-9]{4}-[0-9]{2}-[0-9]{2}\\]\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\]"));
    // substr throws when its start lies past the end, so a short line comes back whole and fails
    // in the caller's comparison instead.
    return line.size() < kStampLength ? line : line.substr(kStampLength);
}

class LogPluginTest : public ::testing::Test {
  protected:
    void TearDown() override { logging::uninstall(); }

    // The bridge goes into the handle before setup runs, so that records written during setup
    // reach it too, as the warning about unusable files does.
    tl::expected<void, std::string> set_up() {
        app.events = events;
        return plugins::build_log_plugin().setup(app);
    }
    std::filesystem::path log_dir() const { return home.app_dir() / "logs"; }
    std::string native() const { return read_file(log_dir() / "quorlan.log"); }
    std::string webview() const { return read_file(log_dir() / "webview.log"); }

    test_support::TempDataHome home;
    std::shared_ptr<test_support::RecordingEventBridge> events =
        std::make_shared<test_support::RecordingEventBridge>();
    core::AppHandle app;
};

TEST_F(LogPluginTest, NothingPassesBeforeTheSetUp) {
    logging::uninstall();
    EXPECT_FALSE(logging::enabled(logging::Level::Error));
    logging::warn("quorlan_lib::plugins::mixpanel", "written too early");
    ASSERT_TRUE(set_up());
    EXPECT_TRUE(logging::enabled(logging::Level::Info));
    EXPECT_FALSE(logging::enabled(logging::Level::Debug));
    // The early warning was dropped, not held back until the files exist.
    EXPECT_EQ(native(), "");
}

TEST_F(LogPluginTest, RecordsGoToTheirFilesAsOneLineEach) {
    ASSERT_TRUE(set_up());
    logging::info("quorlan_lib::services::factory", "Starting service registration...");
    logging::debug("quorlan_lib::services::factory", "Registering StoreService...");
    // Braces and the percent sign must come out unchanged: message text is not taken as a format
    // string.
    logging::warn("quorlan_lib", "a {brace} and 100% text");
    logging::error("webview", "from the page");
    // This target merely begins with "webview", so the record belongs in the native file.
    logging::write(logging::Level::Info, "webview:src/main.ts:3", "with a location");

    std::vector<std::string> native_lines;
    for (const auto& line : lines_of(native())) native_lines.push_back(without_time(line));
    EXPECT_EQ(native_lines,
              (std::vector<std::string>{
                  "[INFO][quorlan_lib::services::factory] Starting service registration...",
                  "[WARN][quorlan_lib] a {brace} and 100% text",
                  "[INFO][webview:src/main.ts:3] with a location",
              }));
    std::vector<std::string> webview_lines;
    for (const auto& line : lines_of(webview())) webview_lines.push_back(without_time(line));
    EXPECT_EQ(webview_lines, std::vector<std::string>{"[ERROR][webview] from the page"});
}

TEST_F(LogPluginTest, TheTimeIsWrittenInUtc) {
    // Far from UTC, so a local time stamp would show.
    ::setenv("TZ", "Asia/Kathmandu", 1);
    ::tzset();
    ASSERT_TRUE(set_up());
    logging::info("quorlan_lib", "now");
    const std::time_t now = std::time(nullptr);
    ::unsetenv("TZ");
    ::tzset();

    std::tm stamp{};
    const std::string line = native();
    ASSERT_EQ(std::sscanf(line.c_str(), "[%d-%d-%d][%d:%d:%d]", &stamp.tm_year, &stamp.tm_mon,
                          &stamp.tm_mday, &stamp.tm_hour, &stamp.tm_min, &stamp.tm_sec),
              6)
        << line;
    // A tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2. timegm then
    // reads the fields as UTC, whatever TZ says.
    stamp.tm_year -= 1900;
    stamp.tm_mon -= 1;
    // A stamp in the local time set above would be 5 hours 45 minutes off, or 20,700 seconds, far
    // outside the 60 allowed for a slow run.
    EXPECT_LE(std::abs(static_cast<long>(::timegm(&stamp) - now)), 60L) << line;
}

TEST_F(LogPluginTest, TheWebViewAndStandardOutputGetEveryPassingRecord) {
    ASSERT_TRUE(set_up());
    testing::internal::CaptureStdout();
    logging::warn("quorlan_lib::services::account", "to every sink");
    logging::debug("quorlan_lib::services::account", "to no sink");
    const std::string out = testing::internal::GetCapturedStdout();

    // Just the first stamp is cut off, so the comparison covers all captured output and a second
    // line would break it.
    EXPECT_EQ(without_time(out), "[WARN][quorlan_lib::services::account] to every sink\n");
    auto emitted = events->emitted();
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].event, "log://log");
    // The payload is JSON text with a numeric level, 2 for a warning, and a message without the
    // line feed that standard output gets.
    json payload = json::parse(emitted[0].payload);
    EXPECT_EQ(payload["level"], 2);
    EXPECT_EQ(without_time(payload["message"].get<std::string>()),
              "[WARN][quorlan_lib::services::account] to every sink");
}

TEST_F(LogPluginTest, FilesOverTheLimitAreStartedAfreshAtStartUp) {
    struct Case {
        const char* file;
        std::size_t size;
        bool kept;
    };
    // The limit of 40,000 bytes is inclusive: a file of exactly that size is appended to, and one
    // more byte has it emptied at set-up.
    const std::vector<Case> cases{
        {"quorlan.log", 40001, false}, {"quorlan.log", 40000, true}, {"quorlan.log", 10, true},
        {"webview.log", 40001, false}, {"webview.log", 40000, true},
    };
    for (const auto& c : cases) {
        const std::string old_content(c.size, 'o');
        write_file(log_dir() / c.file, old_content);
        ASSERT_TRUE(set_up()) << c.file;
        const std::string target = std::string(c.file) == "webview.log" ? "webview" : "quorlan_lib";
        logging::info(target, "fresh");
        const std::string now = read_file(log_dir() / c.file);
        const std::string expected_old = c.kept ? old_content : "";
        // Also guards the substr below, which needs a start within the text.
        ASSERT_GT(now.size(), expected_old.size()) << c.file << " " << c.size;
        EXPECT_TRUE(now.compare(0, expected_old.size(), expected_old) == 0)
            << c.file << " " << c.size;
        // Where the old content had to go, expected_old is empty and this looks at the whole file,
        // so a leftover 'o' before the stamp fails it.
        EXPECT_EQ(without_time(now.substr(expected_old.size())), "[INFO][" + target + "] fresh\n");
        logging::uninstall();
        std::filesystem::remove(log_dir() / c.file);
    }
}

TEST_F(LogPluginTest, LogFilesArePrivateAsTheSettingsFileIs) {
    auto mode_of = [](const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    // A run before this one left the native file and the folder readable to everyone.
    write_file(log_dir() / "quorlan.log", "an earlier record\n");
    std::filesystem::permissions(log_dir() / "quorlan.log", std::filesystem::perms(0644));
    std::filesystem::permissions(log_dir(), std::filesystem::perms(0755));
    // Set-up has to tighten what exists already, the folder from 0755 to 0700 and the file from
    // 0644 to 0600, as well as create new files privately.
    ASSERT_TRUE(set_up());
    logging::info("quorlan_lib", "kept private");
    EXPECT_EQ(mode_of(log_dir()), 0700u);
    EXPECT_EQ(mode_of(log_dir() / "quorlan.log"), 0600u);
    EXPECT_EQ(mode_of(log_dir() / "webview.log"), 0600u) << "created by this run";
    EXPECT_EQ(native().rfind("an earlier record\n", 0), 0u) << "the earlier records stay";
}

TEST_F(LogPluginTest, WithoutItsFilesEveryRecordGoesToStandardErrorAndTheWebView) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string cause;
    };
    // Each cause ends with the system's own error text. It names webview.log even when the folder
    // itself is the obstacle, and the pipe's error is what a non-blocking open for writing gives
    // when nobody reads.
    const std::vector<Case> cases{
        {"a file where the folder belongs",
         [&] { write_file(home.app_dir(), "a file where the folder belongs"); },
         "cannot open log file " + (log_dir() / "webview.log").string() + ": Not a directory"},
        {"a folder where a file belongs",
         [&] { std::filesystem::create_directories(log_dir() / "webview.log"); },
         "cannot open log file " + (log_dir() / "webview.log").string() + ": Is a directory"},
        // Opened without waiting for a reader, which would hold the start for good.
        {"a named pipe where a file belongs",
         [&] {
             std::filesystem::create_directories(log_dir());
             ASSERT_EQ(::mkfifo((log_dir() / "webview.log").c_str(), 0600), 0);
         },
         "cannot open log file " + (log_dir() / "webview.log").string() +
             ": No such device or address"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(home.data_home());
        c.arrange();
        events->clear();
        // Capturing starts before set-up because the warning about the files is written while
        // set-up runs.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(set_up()) << c.name;
        logging::info("quorlan_lib::services::store", "still recorded");
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        logging::uninstall();

        std::vector<std::string> lines;
        for (const auto& line : lines_of(err)) lines.push_back(without_time(line));
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "[WARN][quorlan_lib::plugins::log] Logging to standard error only: " +
                                 c.cause,
                             "[INFO][quorlan_lib::services::store] still recorded",
                         }))
            << c.name;
        EXPECT_EQ(out, "") << c.name;
        // The warning and the record both reach the page, counted from the clear above.
        EXPECT_EQ(events->emitted().size(), 2u) << c.name;
    }
}

// A prefix match would send page records that carry a source location to webview.log; they count
// as native.
TEST(LogFilters, CompareTheWholeTarget) {
    EXPECT_TRUE(plugins::webview_log_filter("webview"));
    EXPECT_FALSE(plugins::webview_log_filter("webview:src/main.ts:3"));
    EXPECT_FALSE(plugins::native_log_filter("webview"));
    EXPECT_TRUE(plugins::native_log_filter("webview:src/main.ts:3"));
    EXPECT_TRUE(plugins::native_log_filter("quorlan_lib"));
}

}  // namespace
