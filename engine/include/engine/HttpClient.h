// HttpClient: performs requests off the game thread (libcurl on one worker thread) and hands
// the answers back on the game thread: completions wait in a queue that dispatchResponses()
// empties. While requests are pending the client keeps a pump queued with
// Director::performInMainThread, so answers arrive during the next frame with no help from
// the game; tests without frames may call dispatchResponses() themselves. Nothing is ever
// delivered from the worker. In a browser the browser's fetch performs the exchanges on the
// game thread's event loop instead, with no thread at all; the rest is the same.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

class HttpRequest;
class HttpResponse;

class HttpClient {
  public:
    static HttpClient* getInstance();
    // Stops the worker (an exchange in progress is abandoned), joins it, and drops the
    // requests not yet delivered without running their completions. Game thread only; a
    // completion may call it (the answers collected with that one are still delivered).
    static void destroyInstance();

    // Queues the request (retained until its completion has run). Game thread only.
    void send(HttpRequest* request);

    // Defaults for requests without their own timeout, in seconds.
    void setTimeoutForConnect(double seconds);
    void setTimeoutForRead(double seconds);

    // Runs the completions of every answer that has arrived; returns how many ran.
    // Game thread only.
    int dispatchResponses();
    // Requests sent and not yet delivered.
    std::size_t pendingCount() const;
    // Answers in, waiting for dispatchResponses().
    std::size_t readyCount() const;

    // The libcurl requests go through, opened by the first request; when it cannot be
    // opened every request fails at once and the game plays offline (a test names a library
    // that does not exist). No effect in a browser.
    void setLibrary(std::string soname);

    // Tests and the harness watch what the game sends (called in send(), game thread).
    using SendObserver = std::function<void(const HttpRequest&)>;
    void setSendObserver(SendObserver observer);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

  private:
    HttpClient();
    ~HttpClient();
    void workerLoop();
    void perform(HttpResponse* response);
    void postPump();
    // The browser's transport (HttpClientFetch.cpp).
    friend struct HttpFetch;
    void startFetch(HttpResponse* response);
    void closeFetches();

    std::uint64_t generation_;  // tells a queued pump whether its client still lives

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HttpResponse*> toSend_;  // owned (one reference each)
    std::deque<HttpResponse*> done_;    // owned
    HttpResponse* inFlight_ = nullptr;  // owned while the worker performs it
    std::size_t pending_ = 0;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};  // read by the transfer's progress callback
    double connectTimeout_ = 10;
    double readTimeout_ = 30;
    SendObserver observer_;
    std::string library_;  // guarded by mutex_
    std::thread worker_;
    // Browser: the exchanges in flight (the fetch handle and its response, owned).
    std::vector<std::pair<void*, HttpResponse*>> fetches_;
};

}  // namespace eng
