/*
 * Starts a child program with its output sent to files in a fresh folder, and collects exit code
 * and output once it ends. The constructor builds the environment and spawns, wait reaps the child
 * and reads the files, and the destructor kills a child not yet waited for and removes the folder.
 * A positive m_pid names a child still to be reaped.
 */
#include "support/program_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "support/temp_data_home.hpp"

extern char** environ;

namespace test_support {

StartedProgram::StartedProgram(const std::vector<std::string>& argv,
                               const std::map<std::string, std::string>& environment) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorlan-run-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern must be writable.
    m_folder = ::mkdtemp(pattern.data());

    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Splits at the first "=", so "A=b=c" gives A the value "b=c".
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr)
            merged[std::string(*entry, static_cast<std::size_t>(equals - *entry))] = equals + 1;
    }
    for (const auto& [name, value] : environment) merged[name] = value;
    std::vector<std::string> env_texts;
    for (const auto& [name, value] : merged) env_texts.push_back(name + "=" + value);
    std::vector<char*> env;
    // The pointers lead into env_texts, which must not grow after this, or they could dangle.
    for (auto& text : env_texts) env.push_back(text.data());
    env.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> arg_pointers;
    for (auto& arg : args) arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string out = (m_folder / "out").string();
    const std::string err = (m_folder / "err").string();
    // With files rather than pipes, a child that writes a lot cannot stall on a full pipe before
    // wait is called.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = ::posix_spawnp(&m_pid, args.at(0).c_str(), &actions, nullptr,
                                       arg_pointers.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself. The destructor does not run when the
    // constructor throws, so the folder is removed here.
    if (spawned != 0) {
        std::filesystem::remove_all(m_folder);
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(spawned));
    }
}

StartedProgram::~StartedProgram() {
    // After wait the pid is -1, and kill with -1 would signal every process it is allowed to.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

ProgramResult StartedProgram::wait() {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // A child ended by a signal has no exit status and is reported as -1.
    return ProgramResult{.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                         .out = read_file(m_folder / "out"),
                         .err = read_file(m_folder / "err")};
}

std::string test_program(const std::string& name) {
    const char* dir = std::getenv("QUORLAN_BINARY_DIR");
    // Without the variable, "x" becomes "./tests/x", relative to the working directory.
    return (std::filesystem::path(dir != nullptr ? dir : ".") / "tests" / name).string();
}

}  // namespace test_support
