#pragma once
// A loopback HTTP/1.1 server that keeps each request's head exactly as it arrived (header order
// and spelling included) and answers with bytes given by the test, for what the recording server
// cannot show: the order of request headers, and answer headers it would refuse to write.
// One connection at a time, closed after each answer. It also streams an endless answer, or
// stops part-way and stalls, as a broken or hostile service does.

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

struct RawRequest {
    std::string request_line;                                  // "GET /v1/x?y HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, as spelled
    std::string body;

    /// Header names in arrival order.
    std::vector<std::string> header_names() const;
};

class RawHttpServer {
  public:
    /// Starts listening on 127.0.0.1 at a free port.
    RawHttpServer();
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    /// "http://127.0.0.1:<port>"
    std::string base_url() const;

    /// Every request gets these bytes as its answer (default: 200 with {"data":null}).
    void respond(std::string raw_answer);

    /// Every request gets `head`, then `piece` again and again until the client closes the
    /// connection or `most_bytes` of pieces have gone (then the server closes it, the answer cut).
    void respond_endlessly(std::string head, std::string piece, std::size_t most_bytes);

    /// Every request gets these bytes and then nothing more: the connection stays open until the
    /// client gives up, as a service that stops answering part-way.
    void respond_then_stall(std::string raw_start);

    /// The bytes of pieces sent on the last connection that was answered endlessly.
    std::size_t endless_bytes_sent() const;

    std::vector<RawRequest> requests() const;

    /// An answer with Content-Length and "Connection: close" added after the given header lines.
    static std::string answer(int status, const std::string& reason,
                              const std::vector<std::string>& header_lines,
                              const std::string& body);

    /// One chunk of a chunked body: its size in hexadecimal, then the data.
    static std::string chunk(const std::string& data);

  private:
    void serve();
    void handle(int connection);

    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_answer;
    std::string m_piece;  // empty: m_answer is the whole answer
    bool m_stall = false;
    std::size_t m_most_piece_bytes = 0;
    std::size_t m_piece_bytes_sent = 0;
    std::vector<RawRequest> m_requests;
};

}  // namespace test_support
