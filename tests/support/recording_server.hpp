#pragma once
// A loopback HTTP server that records every request it receives exactly and answers from a
// script. Stands in for the licensing, update, crash-report and analytics services in tests.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace test_support {

struct RecordedRequest {
    std::string method;
    std::string path;        // raw path as sent, percent-encoding kept
    std::string query;       // raw query after "?", empty when none
    bool has_query = false;  // whether the target had a "?" at all
    // Sorted by name: httplib keeps no arrival order (RawHttpServer shows the order).
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /// The first header of that name (case-insensitive), or "" when absent.
    std::string header(const std::string& name) const;
    bool has_header(const std::string& name) const;
};

struct CannedResponse {
    int status = 200;
    std::string body{};
    std::string content_type = "application/vnd.api+json";
    std::vector<std::pair<std::string, std::string>> headers{};
};

class RecordingServer {
  public:
    using Handler = std::function<CannedResponse(const RecordedRequest&)>;

    /// Starts listening on 127.0.0.1 at a free port.
    RecordingServer();
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    /// "http://127.0.0.1:<port>"
    std::string base_url() const;
    int port() const { return m_port; }

    /// Every request gets this answer (default: 200 with {"data": null}).
    void respond(CannedResponse response);
    /// Answers in turn; the last one repeats.
    void respond_sequence(std::vector<CannedResponse> responses);
    void respond_with(Handler handler);

    std::vector<RecordedRequest> requests() const;
    void clear();

  private:
    CannedResponse answer(const RecordedRequest& request);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<RecordedRequest> m_requests;
    std::vector<CannedResponse> m_sequence;
    std::size_t m_next = 0;
    Handler m_handler;
};

/// A port on 127.0.0.1 with nothing listening (connection refused).
int closed_port();

}  // namespace test_support
