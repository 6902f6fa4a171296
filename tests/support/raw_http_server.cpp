/*
 * Serves plain sockets from one background thread: serve() polls the listening socket and a wake
 * pipe, and hands each accepted connection to handle(), which reads one request, records it and
 * sends the configured bytes. The respond methods set the answer under m_mutex, and handle()
 * copies it once the request has been read, so a change applies to requests that finish arriving
 * after it. The destructor's byte stays unread in the pipe, so it ends a stalled connection and
 * then serve() as well.
 */
#include "support/raw_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace test_support {
namespace {

/// False when the peer has gone before every byte was sent.
bool send_all(int fd, const std::string& bytes) {
    // send() may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE could
    // end the whole test process.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Changes ASCII letters only, whatever the locale, and works on a copy, so the recorded header
// keeps its spelling.
std::string lower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::vector<std::string> RawRequest::header_names() const {
    std::vector<std::string> names;
    for (const auto& header : headers) names.push_back(header.first);
    return names;
}

RawHttpServer::RawHttpServer()
    : m_answer(answer(200, "OK", {"Content-Type: application/vnd.api+json"}, R"({"data":null})")) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0 || ::pipe(m_wake) != 0) throw std::runtime_error("raw server: socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() below reads the choice back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("raw server: bind");
    m_port = ntohs(address.sin_port);
    // Started last, because serve() uses the listener and the pipe at once.
    m_thread = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer() {
    (void)!::write(m_wake[1], "x", 1);
    // The descriptors are closed only after the join, since serve() polls them until it returns.
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

std::string RawHttpServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void RawHttpServer::respond(std::string raw_answer) {
    std::lock_guard lock(m_mutex);
    m_answer = std::move(raw_answer);
    // An empty piece and no stall make m_answer the whole answer, whatever mode an earlier call
    // had set.
    m_piece.clear();
    m_stall = false;
}

void RawHttpServer::respond_then_stall(std::string raw_start) {
    std::lock_guard lock(m_mutex);
    m_answer = std::move(raw_start);
    m_piece.clear();
    m_stall = true;
}

void RawHttpServer::respond_endlessly(std::string head, std::string piece, std::size_t most_bytes) {
    std::lock_guard lock(m_mutex);
    m_answer = std::move(head);
    m_piece = std::move(piece);
    m_most_piece_bytes = most_bytes;
    m_stall = false;
}

std::size_t RawHttpServer::endless_bytes_sent() const {
    // handle() stores the count when the stream has ended; until then this is the count of the
    // stream before, or 0.
    std::lock_guard lock(m_mutex);
    return m_piece_bytes_sent;
}

std::string RawHttpServer::chunk(const std::string& data) {
    char size[32];
    // "hello" becomes "5\r\nhello\r\n" and 26 bytes get the size "1a". Empty data gives
    // "0\r\n\r\n", which ends a chunked body.
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

std::vector<RawRequest> RawHttpServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string RawHttpServer::answer(int status, const std::string& reason,
                                  const std::vector<std::string>& header_lines,
                                  const std::string& body) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& line : header_lines) out += line + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return out + body;
}

void RawHttpServer::serve() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Looked at before the listener, so a stop wins over a connection that is waiting.
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection >= 0) {
                handle(connection);
                ::close(connection);
            }
        }
    }
}

void RawHttpServer::handle(int connection) {
    std::string data;
    char buffer[4096];
    std::size_t head_end = std::string::npos;
    // The blank line may be split between two reads, so the search covers all the data again. A
    // client that closes before it is neither recorded nor answered.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    RawRequest request;
    std::size_t content_length = 0;
    std::size_t line_start = 0;
    bool first = true;
    // head_end is where the last header line ends, so each line has its "\r\n". For "GET /
    // HTTP/1.1\r\nA: b\r\n\r\n" head_end is 20; the lines start at 0 and 16, and the next start,
    // 22, ends the loop.
    while (line_start < head_end) {
        std::size_t line_end = data.find("\r\n", line_start);
        std::string line = data.substr(line_start, line_end - line_start);
        line_start = line_end + 2;
        if (first) {
            request.request_line = line;
            first = false;
            continue;
        }
        auto colon = line.find(':');
        // Without a colon the whole line becomes the name, with an empty value.
        std::string name = line.substr(0, colon);
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (lower(name) == "content-length")
            content_length = std::strtoul(value.c_str(), nullptr, 10);
        request.headers.emplace_back(name, value);
    }
    // The reads for the head may have taken some of the body already. If the client closes early,
    // the request is recorded with the shorter body.
    request.body = data.substr(head_end + 4);
    while (request.body.size() < content_length) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    std::string reply;
    std::string piece;
    std::size_t most_piece_bytes = 0;
    bool stall = false;
    {
        // Recorded before the answer goes out, so a client that has its answer finds the request
        // in requests(). The lock is released before sending, or a stalled answer would block the
        // other methods.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
        reply = m_answer;
        piece = m_piece;
        most_piece_bytes = m_most_piece_bytes;
        stall = m_stall;
    }
    if (!send_all(connection, reply)) return;
    if (stall) {
        // Until the client closes the connection or the server is stopped (serve() sees the
        // wake-up byte too).
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
        }
        return;
    }
    if (piece.empty()) return;
    // Counts whole pieces, so the limit can be passed by less than one piece: with 4-byte pieces
    // and a limit of 10, three go out and the count is 12.
    std::size_t sent = 0;
    while (sent < most_piece_bytes && send_all(connection, piece)) sent += piece.size();
    std::lock_guard lock(m_mutex);
    m_piece_bytes_sent = sent;
}

}  // namespace test_support
