/*
 * Runs an httplib server on a thread of its own and gives GET, POST, PUT, PATCH and DELETE on any
 * path to one handler. That handler copies the request into a RecordedRequest, lets answer()
 * record it and choose the reply, and writes the reply into httplib's response. The test and the
 * server's threads share the requests, the script and the custom handler under m_mutex.
 */
#include "support/recording_server.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace test_support {
namespace {

bool iequals(const std::string& a, const std::string& b) {
    // The sizes are compared first, so std::equal can't read past the end of b. std::tolower is
    // undefined for negative values, hence the casts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// A header sent with an empty value also gives ""; has_header() tells the two apart.
std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (iequals(k, name)) return v;
    return "";
}

bool RecordedRequest::has_header(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return iequals(h.first, name); });
}

RecordingServer::RecordingServer() : m_server(std::make_unique<httplib::Server>()) {
    CannedResponse initial;
    initial.body = R"({"data":null})";
    m_sequence.push_back(initial);
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.method = req.method;
        const std::string& target = req.target;
        // Only the first "?" splits: "/v1/x?" gives the path "/v1/x", has_query true and an empty
        // query.
        auto q = target.find('?');
        r.path = target.substr(0, q);
        if (q != std::string::npos) {
            r.has_query = true;
            r.query = target.substr(q + 1);
        }
        for (const auto& [k, v] : req.headers) {
            // httplib adds these entries itself; the client did not send them.
            if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT")
                continue;
            r.headers.emplace_back(k, v);
        }
        r.body = req.body;
        CannedResponse answer_value = answer(r);
        res.status = answer_value.status;
        for (const auto& [k, v] : answer_value.headers) res.set_header(k, v);
        // A 204 without a body gets no content type; another status gets one even when its body is
        // empty.
        if (!answer_value.body.empty() || answer_value.status != 204)
            res.set_content(answer_value.body, answer_value.content_type);
    };
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_server->Put(".*", handle);
    m_server->Patch(".*", handle);
    m_server->Delete(".*", handle);
    // Each answer closes its connection: httplib's worker waits up to five seconds on an idle
    // kept one, and the client keeps connections, so every teardown would wait that long.
    m_server->set_keep_alive_max_count(1);
    // Bound before the thread starts, so the port is known by the time the constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    // The constructor then waits until the server runs, because httplib's stop() has no effect on
    // one that is not running yet, and the destructor's join would not end.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::yield();
}

RecordingServer::~RecordingServer() {
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string RecordingServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void RecordingServer::respond(CannedResponse response) {
    respond_sequence({std::move(response)});
}

void RecordingServer::respond_sequence(std::vector<CannedResponse> responses) {
    std::lock_guard lock(m_mutex);
    m_sequence = std::move(responses);
    m_next = 0;
    // answer() prefers a handler to the sequence, so one set earlier has to go.
    m_handler = nullptr;
}

void RecordingServer::respond_with(Handler handler) {
    std::lock_guard lock(m_mutex);
    // The sequence keeps its place; an empty handler returns to it there.
    m_handler = std::move(handler);
}

std::vector<RecordedRequest> RecordingServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void RecordingServer::clear() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

CannedResponse RecordingServer::answer(const RecordedRequest& request) {
    Handler handler;
    CannedResponse canned;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        handler = m_handler;
        if (!handler && !m_sequence.empty()) {
            // With two answers, m_next 0, 1, 2 picks the indices 0, 1, 1. An empty sequence leaves
            // the default CannedResponse, a 200 without a body.
            canned = m_sequence[std::min(m_next, m_sequence.size() - 1)];
            ++m_next;
        }
    }
    // Called without the lock, so a handler may itself use requests() or respond().
    return handler ? handler(request) : canned;
}

int closed_port() {
    // A plain socket, bound and closed: an httplib server that never ran keeps its socket
    // listening after it is destroyed, so connections would hang instead of being refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Stays 0, and is returned so, when the socket, the bind or the query of its address fails.
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace test_support
