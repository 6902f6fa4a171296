#include "logging/sinks.hpp"

#include <fcntl.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "logging/backend.hpp"
#include "logging/record_format.hpp"
#include "platform/app_dirs.hpp"

namespace logging {

void FilteredSink::log(const spdlog::details::log_msg& msg) {
    if (m_filter(std::string_view(msg.logger_name.data(), msg.logger_name.size()))) {
        m_inner->log(msg);
    }
}

WebviewSink::WebviewSink(std::shared_ptr<core::EventBridge> events)
    : m_events(std::move(events)), m_formatter(record_formatter("")) {}

void WebviewSink::log(const spdlog::details::log_msg& msg) {
    thread_local bool emitting = false;
    if (!m_events || emitting) return;
    spdlog::memory_buf_t line;
    {
        std::lock_guard lock(m_mutex);
        m_formatter->format(msg, line);
    }
    nlohmann::json payload{{"message", std::string(line.data(), line.size())},
                           {"level", static_cast<int>(from_spdlog(msg.level))}};
    emitting = true;
    // A failed delivery (the loop has quit) loses only this copy of the record.
    (void)m_events->emit_all(
        "log://log", payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    emitting = false;
}

void WebviewSink::set_pattern(const std::string& pattern) {
    std::lock_guard lock(m_mutex);
    m_formatter = std::make_unique<spdlog::pattern_formatter>(pattern);
}

void WebviewSink::set_formatter(std::unique_ptr<spdlog::formatter> formatter) {
    std::lock_guard lock(m_mutex);
    m_formatter = std::move(formatter);
}

tl::expected<spdlog::sink_ptr, std::string> open_log_file(const std::filesystem::path& path) {
    auto fail = [&](const std::string& why) {
        return tl::unexpected("cannot open log file " + path.string() + ": " + why);
    };
    if (auto made = platform::ensure_private_dir(path.parent_path()); !made)
        return fail(made.error());
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxLogFileSize && !std::filesystem::remove(path, error)) {
        return fail(error.message());
    }
    // Records name accounts and ids: the file is private, as the settings file is, also when an
    // earlier run left it readable to others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    const bool made_private = ::fchmod(fd, 0600) == 0;
    const std::string chmod_error = made_private ? "" : std::strerror(errno);
    ::close(fd);
    if (!made_private) return fail(chmod_error);
    try {
        return std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace logging
