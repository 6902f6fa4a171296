/*
 * Builds the spdlog formatter that gives records their common line layout, with a custom flag
 * supplying the level name.
 */
#include "logging/record_format.hpp"

#include <spdlog/pattern_formatter.h>

#include "logging/backend.hpp"

namespace logging {
namespace {

// spdlog's own level names are lower-case and say "warning"; the record line wants ours.
class LevelFlag final : public spdlog::custom_flag_formatter {
  public:
    void format(const spdlog::details::log_msg& msg, const std::tm&,
                spdlog::memory_buf_t& dest) override {
        auto name = level_name(from_spdlog(msg.level));
        dest.append(name.data(), name.data() + name.size());
    }
    // spdlog copies a formatter by cloning its flags, so each copy gets its own instance.
    std::unique_ptr<custom_flag_formatter> clone() const override {
        return std::make_unique<LevelFlag>();
    }
};

}  // namespace

std::unique_ptr<spdlog::formatter> record_formatter(const std::string& line_end) {
    auto formatter =
        std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc, line_end);
    // The flag must be registered before set_pattern, which compiles the pattern and looks up '*'
    // then. %n is the logger's name, which here is the target.
    formatter->add_flag<LevelFlag>('*').set_pattern("[%Y-%m-%d][%H:%M:%S][%*][%n] %v");
    return formatter;
}

}  // namespace logging
