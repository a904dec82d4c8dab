// LoopbackServer: a tiny HTTP server on 127.0.0.1 that stands in for the remote services in
// tests (the configuration service). It answers every request with the response it was
// given (or one made by a handler) and keeps each request it saw. One request per
// connection; requests are read whole (headers, then Content-Length bytes of body). It can
// also stall: hold a connection unanswered until the client gives up.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vt {

class LoopbackServer {
  public:
    struct Request {
        std::string method;  // "GET", "POST"
        std::string path;    // with the query, as sent
        std::vector<std::string> headers;
        std::string body;
    };
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        int delayMs = 0;  // wait this long before answering (timeouts)
        // Never answer: keep the connection until the client hangs up (its timeout, its
        // shutdown) or the server stops, at most a minute.
        bool hold = false;
    };
    using Handler = std::function<Response(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path = "") const;

    // The answer to every request from now on.
    void respond(Response response);
    void respondWith(Handler handler);

    // Every request read so far, answered or not, in the order they came.
    std::vector<Request> requests() const;
    // Waits until `count` requests have been answered; false after `timeoutMs`.
    bool waitForRequests(std::size_t count, int timeoutMs) const;
    // Waits until `count` requests have been read, answered or not (a held one).
    bool waitForArrivals(std::size_t count, int timeoutMs) const;

  private:
    void serve();
    void answer(int fd);
    // Until the client hangs up or the server stops.
    void holdOpen(int fd) const;

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable seen_;
    std::vector<Request> requests_;
    std::size_t answered_ = 0;
    Handler handler_;
};

}  // namespace vt
