/*
 * Runs http::exchange against a small loopback server and checks which connection each request
 * arrived on. The server has one thread that accepts and one for each connection; these note each
 * answered request in a shared list under a mutex, and the tests compare that list and the accept
 * count with what they sent. How a server ends its connections is fixed when it is built, so each
 * test, or each case in a test, makes its own. A pipe that becomes readable at destruction wakes
 * all the server's threads so they can be joined.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "http/exchange.hpp"

namespace {

/// How the server ends a connection.
enum class Ending {
    KeepAlive,        // never: the client may send as many requests as it likes
    SaysClose,        // "Connection: close" on each answer, then closes
    ClosesSilently,   // closes after each answer without saying so
    DropsTheNextOne,  // reads the next request on a kept connection and closes unanswered
};

// One request as the server read it. Connections are numbered from 1 in the order they were
// accepted; authorization stays empty when the header is absent.
struct Seen {
    int connection = 0;
    std::string request_line;
    std::string authorization;
};

/// An HTTP/1.1 server on loopback that counts the connections it accepts and notes on which one
/// each request came. Each answer's body is the request's path.
class CountingServer {
  public:
    // Binds to port 0, so the system picks a free port and servers can run side by side;
    // getsockname then reads the chosen port back for url(). The thread starts last, once the
    // listener and the pipe it polls exist.
    explicit CountingServer(Ending ending) : m_ending(ending) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::pipe(m_wake) != 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 64) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("counting server: cannot listen");
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { accept_loop(); });
    }

    // The byte is never read, so the pipe stays readable and wakes every thread, not just the
    // first. The acceptor is joined before the loop because it is the one that adds to
    // m_connections, and the descriptors are closed once no thread can still use them.
    ~CountingServer() {
        (void)!::write(m_wake[1], "x", 1);
        m_acceptor.join();
        for (auto& thread : m_connections) thread.join();
        ::close(m_listener);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    int accepted() const { return m_accepted; }
    // Returns a copy taken under the lock, so a test can walk it while connection threads still
    // run.
    std::vector<Seen> seen() const {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

  private:
    void accept_loop() {
        for (;;) {
            pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            // The wake pipe is looked at before the listener, so no new connection is taken once
            // the end has begun.
            if (fds[1].revents) return;
            int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0) continue;
            // Counted before the connection's thread starts, so a client that has its answer finds
            // its connection included in accepted().
            const int number = ++m_accepted;
            m_connections.emplace_back([this, fd, number] {
                serve(fd, number);
                ::close(fd);
            });
        }
    }

    /// Waits for bytes or the server's end; false on the end.
    bool readable(int fd) const {
        // Waits without a time limit. A client closing its side also ends the wait; recv then
        // returns 0 and serve() leaves.
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        return ::poll(fds, 2, -1) > 0 && !fds[1].revents;
    }

    // Answers requests on one connection until the client closes, the server ends or m_ending says
    // to stop. Bytes received past the current request stay in data for the next round; the caller
    // closes fd.
    void serve(int fd, int number) {
        std::string data;
        char buffer[4096];
        for (int answered = 0;; ++answered) {
            std::size_t head_end;
            // A head may arrive in pieces, so bytes are gathered until the blank line that ends it
            // is found.
            while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
                if (!readable(fd)) return;
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                data.append(buffer, static_cast<std::size_t>(n));
            }
            std::string head = data.substr(0, head_end);
            data.erase(0, head_end + 4);
            // answered is 1 when the second request's head has been read. Returning here, before
            // it is noted, keeps the dropped request out of m_seen.
            if (m_ending == Ending::DropsTheNextOne && answered == 1) return;
            std::size_t body_length = 0;
            Seen seen{.connection = number,
                      .request_line = head.substr(0, head.find("\r\n")),
                      .authorization = {}};
            // Starts at the end of the request line and steps from one line break to the next. The
            // last header has no break after it, so end is npos; the length then wraps to a huge
            // value, which substr cuts to the rest of the head, and the loop ends.
            for (std::size_t at = head.find("\r\n"); at != std::string::npos;) {
                std::size_t end = head.find("\r\n", at + 2);
                std::string line = head.substr(at + 2, end - at - 2);
                at = end;
                // 15 is the length of "Authorization: ", as 16 below is that of "Content-Length:
                // ". Both names are matched in exactly this spelling.
                if (line.starts_with("Authorization: ")) seen.authorization = line.substr(15);
                if (line.starts_with("Content-Length: "))
                    body_length = std::strtoul(line.c_str() + 16, nullptr, 10);
            }
            // The body must be taken off the connection too, or its bytes would be read as the
            // start of the next request.
            while (data.size() < body_length) {
                if (!readable(fd)) return;
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                data.append(buffer, static_cast<std::size_t>(n));
            }
            data.erase(0, body_length);
            // The text between the first and last space: in "GET /round HTTP/1.1" these are at 3
            // and 10, so 6 characters from 4 give "/round". It has to be cut out before seen is
            // moved from.
            const std::string path = seen.request_line.substr(
                seen.request_line.find(' ') + 1,
                seen.request_line.rfind(' ') - seen.request_line.find(' ') - 1);
            {
                // Noted before the answer is sent, so a client holding its answer can rely on
                // seen() containing the request.
                std::lock_guard lock(m_mutex);
                m_seen.push_back(std::move(seen));
            }
            std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(path.size()) + "\r\n";
            if (m_ending == Ending::SaysClose) answer += "Connection: close\r\n";
            answer += "\r\n" + path;
            // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
            // SIGPIPE, which would by default end the test process.
            if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) return;
            if (m_ending == Ending::SaysClose || m_ending == Ending::ClosesSilently) return;
        }
    }

    const Ending m_ending;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_accepted = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;  // acceptor thread only, until joined
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

http::Request get(const std::string& url, const std::string& token) {
    return {.url = url, .headers = {{"Authorization", "Bearer " + token}}};
}

TEST(HttpConnectionReuse, SequentialRequestsToOneServiceShareOneConnection) {
    CountingServer first(Ending::KeepAlive);
    CountingServer second(Ending::KeepAlive);
    // Two accounts of the same service, then another service, in turns.
    for (int round = 0; round < 3; ++round) {
        for (const auto& [server, token] :
             {std::pair{&first, "account-a"}, std::pair{&first, "account-b"},
              std::pair{&second, "account-c"}}) {
            auto answer = http::exchange(get(server->url("/round"), token));
            ASSERT_TRUE(answer) << answer.error().text;
            EXPECT_EQ(answer->body, "/round");
        }
    }
    EXPECT_EQ(first.accepted(), 1);
    EXPECT_EQ(second.accepted(), 1);
    // Each request carried its own credentials, whatever connection it shared.
    const auto seen = first.seen();
    // Three rounds with two accounts make 6 requests, account-a at the even indexes. The size is
    // asserted first, since the loop below would pass on an empty list.
    ASSERT_EQ(seen.size(), 6u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].authorization, i % 2 == 0 ? "Bearer account-a" : "Bearer account-b");
    for (const auto& request : second.seen()) EXPECT_EQ(request.authorization, "Bearer account-c");
}

TEST(HttpConnectionReuse, AChangeGoesOutOnAFreshConnection) {
    // A kept connection found closed only once a request is on it is tried again on a fresh
    // one, which must never send a change twice.
    CountingServer server(Ending::KeepAlive);
    ASSERT_TRUE(http::exchange(get(server.url("/read"), "t")));
    for (const char* method : {"POST", "PATCH", "DELETE"}) {
        auto changed = http::exchange(
            {.method = method, .url = server.url("/change"), .body = std::string("{}")});
        ASSERT_TRUE(changed) << method << ": " << changed.error().text;
    }
    ASSERT_TRUE(http::exchange(get(server.url("/read"), "t")));
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 5u);
    // The first read and the three changes account for 4 connections, so the last read must have
    // gone out on one already open.
    EXPECT_EQ(server.accepted(), 4);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_NE(seen[i].connection, seen[0].connection) << seen[i].request_line;
}

TEST(HttpConnectionReuse, ConcurrentRequestsEachGetTheirOwnAnswer) {
    CountingServer server(Ending::KeepAlive);
    constexpr int kThreads = 12;
    constexpr int kEach = 8;
    // Raised by the client threads at once, hence atomic; it is compared after all of them are
    // joined.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string path = "/" + std::to_string(t) + "/" + std::to_string(i);
                auto answer = http::exchange(get(server.url(path), "token-" + std::to_string(t)));
                if (!answer || answer->body != path) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
    // Index 5 is just past "GET /": in "GET /7/3 HTTP/1.1" the next slash is at 6, which leaves
    // "7" as the thread's number.
    for (const auto& request : seen) {
        // The thread's number is the path's first segment and its token's suffix.
        const std::string thread =
            request.request_line.substr(5, request.request_line.find('/', 5) - 5);
        EXPECT_EQ(request.authorization, "Bearer token-" + thread) << request.request_line;
    }
    // A bound and not an exact count: each thread has one request under way at a time, so 12
    // connections are enough, and a thread may reuse one that another has finished with.
    EXPECT_LE(server.accepted(), kThreads);
}

TEST(HttpConnectionReuse, AConnectionTheServerEndsIsReplacedWithoutAnError) {
    struct Case {
        const char* name;
        Ending ending;
    };
    const Case cases[] = {
        {"Connection: close", Ending::SaysClose},
        {"closed after the answer", Ending::ClosesSilently},
        {"the next request dropped unanswered", Ending::DropsTheNextOne},
    };
    for (const auto& c : cases) {
        // A new server for each case starts the request list and the accept count from zero.
        CountingServer server(c.ending);
        for (int i = 0; i < 3; ++i) {
            auto answer = http::exchange(get(server.url("/again"), "t"));
            ASSERT_TRUE(answer) << c.name << ": " << answer.error().text;
            EXPECT_EQ(answer->status, 200) << c.name;
            EXPECT_EQ(answer->body, "/again") << c.name;
        }
        EXPECT_EQ(server.seen().size(), 3u) << c.name;
        // Three in each case. With the dropped request, connection 1 answers the first and drops
        // the second, connection 2 answers its retry and drops the third, and connection 3 answers
        // that one.
        EXPECT_EQ(server.accepted(), 3) << c.name;
    }
}

}  // namespace
