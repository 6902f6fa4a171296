/*
 * Checks how the configured window size is fitted to the screen's work area, with and without a
 * minimum size.
 */
#include "shell/window_size.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, TheConfiguredSizeShrinksToTheWorkAreaButNotBelowTheMinimum) {
    shell::WindowConfig config;
    config.width = 1340;
    config.height = 800;
    config.min_width = 800;
    config.min_height = 600;
    struct Case {
        const char* name;
        shell::WindowSize work_area;
        shell::WindowSize expected;
    } cases[] = {
        {"fits", {1920, 1050}, {1340, 800}},
        {"too narrow", {1280, 1024}, {1280, 800}},
        {"too narrow and too low", {1024, 768}, {1024, 768}},
        {"a panel takes the height", {1366, 736}, {1340, 736}},
        {"smaller than the minimum", {640, 480}, {800, 600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::fit_to_work_area(config, c.work_area), c.expected) << c.name;
    }

    config.min_width.reset();
    config.min_height.reset();
    EXPECT_EQ(shell::fit_to_work_area(config, {640, 480}), (shell::WindowSize{640, 480}));
}

}  // namespace
