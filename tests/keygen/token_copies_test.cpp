// After a request, no copy of the account's token stays in this process's memory: a core dump or
// a read of the process's memory finds none. The search reads freed memory too, through
// /proc/self/mem, where freed blocks keep what they held until reused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "keygen/client.hpp"
#include "support/raw_http_server.hpp"

namespace {

// The token is kept in the test only with each byte inverted, so that the search finds no copy
// the test made itself.
std::string inverted(const std::string& text) {
    std::string out = text;
    for (auto& c : out) c = static_cast<char>(~c);
    return out;
}

// A fresh random token of `length` hexadecimal digits, inverted.
std::string hidden_token(std::size_t length) {
    std::random_device random;
    std::string hidden(length, '\0');
    for (auto& c : hidden) c = static_cast<char>(~"0123456789abcdef"[random() % 16]);
    return hidden;
}

keygen::Token token_from(const std::string& inverted_text) {
    std::string value = inverted(inverted_text);
    keygen::Token token(std::move(value));
    value.assign(value.capacity(), '\0');  // a short text stays in the moved-from string itself
    return token;
}

struct Region {
    std::uintptr_t start;
    std::uintptr_t end;
};

// The process's readable and writable mappings: heap, stacks and anonymous memory. Very large
// ones are the sanitizers' shadow memory, which holds no data.
std::vector<Region> writable_regions() {
    std::vector<Region> regions;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range;
        std::string perms;
        fields >> range >> perms;
        if (perms.size() < 2 || perms[0] != 'r' || perms[1] != 'w') continue;
        const auto dash = range.find('-');
        const Region region{std::stoull(range.substr(0, dash), nullptr, 16),
                            std::stoull(range.substr(dash + 1), nullptr, 16)};
        if (region.end - region.start <= (std::uintptr_t{1} << 30)) regions.push_back(region);
    }
    return regions;
}

// How many places in this process's writable memory hold the text whose inverted bytes are given.
std::size_t copies_in_memory(const std::string& inverted_text) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    const std::size_t overlap = inverted_text.size() - 1;
    // The chunks are read into a mapping of their own, which the search leaves out.
    void* mapped = ::mmap(nullptr, kChunk + overlap, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("mmap failed");
    auto* chunk = static_cast<unsigned char*>(mapped);
    const auto own_start = reinterpret_cast<std::uintptr_t>(mapped);
    const auto regions = writable_regions();
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0) throw std::runtime_error("cannot open /proc/self/mem");
    const auto first = static_cast<unsigned char>(~inverted_text[0]);
    std::size_t found = 0;
    for (const auto& region : regions) {
        if (region.start <= own_start && own_start < region.end) continue;
        for (std::uintptr_t at = region.start; at < region.end; at += kChunk) {
            const std::size_t wanted = std::min<std::uintptr_t>(kChunk + overlap, region.end - at);
            const auto got = ::pread(memory, chunk, wanted, static_cast<off_t>(at));
            if (got <= 0) break;
            const auto length = static_cast<std::size_t>(got);
            // Only matches that start inside this chunk: the overlap belongs to the next one.
            const std::size_t starts = std::min(length, kChunk);
            for (std::size_t i = 0; i < starts; ++i) {
                if (chunk[i] != first || i + inverted_text.size() > length) continue;
                std::size_t j = 1;
                while (j < inverted_text.size() &&
                       chunk[i + j] == static_cast<unsigned char>(~inverted_text[j]))
                    ++j;
                if (j == inverted_text.size()) ++found;
            }
        }
    }
    ::close(memory);
    ::munmap(mapped, kChunk + overlap);
    return found;
}

// The service runs in a child process, so that what it received is not in this process's memory.
class ServiceProcess {
  public:
    ServiceProcess() {
        int port_pipe[2];
        int stop_pipe[2];
        if (::pipe(port_pipe) != 0 || ::pipe(stop_pipe) != 0) throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid < 0) throw std::runtime_error("fork");
        if (m_pid == 0) {
            ::close(stop_pipe[1]);
            test_support::RawHttpServer server;
            const std::string url = server.base_url();
            (void)!::write(port_pipe[1], url.data(), url.size());
            ::close(port_pipe[1]);
            char byte;
            (void)!::read(stop_pipe[0], &byte, 1);  // until the test closes its end
            ::_exit(0);
        }
        ::close(port_pipe[1]);
        ::close(stop_pipe[0]);
        m_stop = stop_pipe[1];
        char text[64] = {};
        const auto got = ::read(port_pipe[0], text, sizeof text - 1);
        ::close(port_pipe[0]);
        if (got <= 0) throw std::runtime_error("the service process did not start");
        m_url.assign(text, static_cast<std::size_t>(got));
    }
    ~ServiceProcess() {
        ::close(m_stop);
        ::waitpid(m_pid, nullptr, 0);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    const std::string& url() const { return m_url; }

  private:
    pid_t m_pid = -1;
    int m_stop = -1;
    std::string m_url;
};

TEST(TokenCopies, NoneRemainsInMemoryOnceARequestIsDone) {
    struct Case {
        const char* name;
        std::size_t length;
    } cases[] = {
        // Up to 15 characters a text sits inside the string object itself, which a move copies.
        {"short", 12},
        {"long", 64},
    };
    for (const auto& c : cases) {
        const std::string hidden = hidden_token(c.length);
        ServiceProcess service;
        {
            keygen::ClientConfig config = keygen::default_config();
            config.api_url = service.url();
            config.account = "acc";
            config.for_account = true;
            config.token = token_from(hidden);
            keygen::Request request{.segments = {"products"}};
            auto answer = keygen::send_raw(config, request);
            ASSERT_TRUE(answer) << c.name << ": " << keygen::display_text(answer.error());
            EXPECT_EQ(answer->status, 200) << c.name;
        }
        EXPECT_EQ(copies_in_memory(hidden), 0u) << c.name;
    }
}

}  // namespace

// A text of up to 15 characters sits inside the string object itself, and a move copies it from
// there: what a moved-from or destroyed token leaves in its own storage must hold none of it.
// (The test reads the plain text here: the storage is its own, not freed memory.)
TEST(TokenCopies, NoneRemainsInTheStorageOfAMovedFromOrDestroyedToken) {
    const std::string hidden = hidden_token(12);
    enum class End { MovedOut, MovedOutByAssignment, Destroyed };
    for (End end : {End::MovedOut, End::MovedOutByAssignment, End::Destroyed}) {
        alignas(keygen::Token) unsigned char storage[sizeof(keygen::Token)];
        auto* token = new (storage) keygen::Token(token_from(hidden));
        if (end == End::MovedOut) {
            keygen::Token taker(std::move(*token));
        } else if (end == End::MovedOutByAssignment) {
            keygen::Token taker;
            taker = std::move(*token);
        }
        token->~Token();
        const std::string left(reinterpret_cast<const char*>(storage), sizeof storage);
        // A move clears the first character only.
        EXPECT_EQ(left.find(inverted(hidden).substr(1)), std::string::npos)
            << static_cast<int>(end);
    }
}
