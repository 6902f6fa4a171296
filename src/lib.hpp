#pragma once

/// The whole start-up; never returns (the event loop ends the process).
[[noreturn]] void run(int argc, char** argv);
