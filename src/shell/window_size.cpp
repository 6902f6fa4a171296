/*
 * Each dimension is capped by the work area first and raised to the minimum last, so the minimum
 * wins.
 */
#include "shell/window_size.hpp"

#include <algorithm>

namespace shell {

WindowSize fit_to_work_area(const WindowConfig& config, WindowSize work_area) {
    return {
        .width = std::max(std::min(config.width, work_area.width), config.min_width.value_or(0)),
        .height =
            std::max(std::min(config.height, work_area.height), config.min_height.value_or(0))};
}

}  // namespace shell
