#pragma once
// Runs a program of the build (or of the system) as a process of its own: its environment is this
// process's with some entries replaced, its outputs are kept in files until it has ended.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct ProgramResult {
    int exit_code = -1;  // -1 when it did not exit by itself
    std::string out;
    std::string err;
};

class StartedProgram {
  public:
    /// argv[0] is the path of the program (PATH is searched for a bare name). Throws when it
    /// cannot be started.
    StartedProgram(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    /// Waits for the end and reads what the program wrote.
    ProgramResult wait();

  private:
    pid_t m_pid = -1;
    std::filesystem::path m_folder;
};

inline ProgramResult run_program(const std::vector<std::string>& argv,
                                 const std::map<std::string, std::string>& environment = {}) {
    return StartedProgram(argv, environment).wait();
}

/// A program that the build puts in its tests folder (QUORLAN_BINARY_DIR/tests/<name>).
std::string test_program(const std::string& name);

}  // namespace test_support
