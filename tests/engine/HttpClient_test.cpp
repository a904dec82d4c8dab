// The HTTP client against a loopback server of our own: answers come back on the game
// thread only, failures (404, refused, timeout, bad address, other schemes) are reported as
// such, nothing secret reaches the log, and shutdown neither hangs nor leaks.
#include "engine/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"
#include "engine/Ref.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using Clock = std::chrono::steady_clock;

namespace {

// A one-connection-per-request HTTP/1.1 server on 127.0.0.1 with a few fixed routes:
// /ok -> 200 "hello", /echo -> 200 with the request body, /missing -> 404 "nope",
// /huge -> 200 with 17 MB, /slow -> never answers (until the server stops).
class LoopbackServer {
  public:
    struct Seen {
        std::string method, target, body;
        std::vector<std::string> headers;
    };

    LoopbackServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(listener_, 16);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        acceptor_.join();
        for (std::thread& t : handlers_) t.join();
    }

    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    bool waitForRequests(size_t n, double seconds = 60) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return seen_.size() >= n; });
    }

  private:
    void acceptLoop() {
        for (;;) {
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) return;
                continue;
            }
            handlers_.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) {
        std::string in;
        char buf[4096];
        size_t headerEnd;
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) {
                close(client);
                return;
            }
            in.append(buf, static_cast<size_t>(n));
        }
        Seen req;
        std::string head = in.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
        req.method = requestLine.substr(0, sp1);
        req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t contentLength = 0;
        for (size_t pos = lineEnd; pos != std::string::npos && pos < head.size();) {
            size_t next = head.find("\r\n", pos + 2);
            std::string line = head.substr(
                pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
            req.headers.push_back(line);
            if (line.rfind("Content-Length:", 0) == 0) contentLength = std::stoul(line.substr(15));
            pos = next;
        }
        req.body = in.substr(headerEnd + 4);
        while (req.body.size() < contentLength) {
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.body.append(buf, static_cast<size_t>(n));
        }
        const std::string path = req.target.substr(0, req.target.find('?'));
        const std::string body = req.body;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(std::move(req));
        }
        changed_.notify_all();

        int status = 200;
        std::string answer;
        if (path == "/ok") {
            answer = "hello";
        } else if (path == "/echo") {
            answer = body;
        } else if (path == "/huge") {
            answer.assign(17u << 20, 'x');
        } else if (path == "/slow") {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait_for(lock, std::chrono::seconds(20), [&] { return stop_; });
            close(client);
            return;
        } else {
            status = 404;
            answer = "nope";
        }
        std::string out = "HTTP/1.1 " + std::to_string(status) +
                          (status == 200 ? " OK" : " Not Found") +
                          "\r\nContent-Length: " + std::to_string(answer.size()) +
                          "\r\nConnection: close\r\n\r\n" + answer;
        send(client, out.data(), out.size(), MSG_NOSIGNAL);
        close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::vector<Seen> seen_;
    std::thread acceptor_;
    std::vector<std::thread> handlers_;  // touched by the acceptor only, then joined
};

// A port nobody listens on: bound once, then closed.
int closedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

// What a completion saw.
struct Outcome {
    int calls = 0;
    bool succeeded = false;
    long code = -1;
    std::string body, error, tag;
    std::thread::id thread;
    HttpRequest* request = nullptr;
};

HttpRequest* makeRequest(const std::string& url, Outcome& out,
                         HttpRequest::Type type = HttpRequest::Type::GET) {
    auto* r = new HttpRequest();
    r->setUrl(url);
    r->setRequestType(type);
    r->setResponseCallback([&out](HttpResponse* resp) {
        ++out.calls;
        out.succeeded = resp->isSucceed();
        out.code = resp->getResponseCode();
        out.body = resp->getResponseData();
        out.error = resp->getErrorBuffer();
        out.tag = resp->getHttpRequest()->getTag();
        out.request = resp->getHttpRequest();
        out.thread = std::this_thread::get_id();
    });
    return r;
}

// The game loop stand-in: collect answers until `done` or the time is up.
bool dispatchUntil(const std::function<bool()>& done, double seconds = 60) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        HttpClient::getInstance()->dispatchResponses();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::getInstance();  // the client queues its pump there
        eng::AutoreleasePool::instance().drain();
        baseRefs_ = eng::Ref::liveCount();
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        eng::AutoreleasePool::instance().drain();
        EXPECT_EQ(eng::Ref::liveCount(), baseRefs_) << "requests or responses leaked";
        eng::Log::setQuiet(false);
    }
    LoopbackServer server_;
    size_t baseRefs_ = 0;
};

TEST_F(HttpClientTest, AnswerArrivesOnTheGameThreadAndOnlyWhenCollected) {
    Outcome out;
    HttpRequest* r = makeRequest(server_.url("/ok"), out);
    r->setTag("conf");
    HttpClient::getInstance()->send(r);
    r->release();  // the client keeps it until the completion has run
    ASSERT_TRUE(server_.waitForRequests(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(out.calls, 0) << "a completion ran off the game thread";
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 1u);

    ASSERT_TRUE(dispatchUntil([&] { return out.calls > 0; }));
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_TRUE(out.succeeded);
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.body, "hello");
    EXPECT_EQ(out.tag, "conf");
    EXPECT_EQ(out.request, r);
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(HttpClient::getInstance()->dispatchResponses(), 0);
    EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, PostCarriesTheBodyAndHeaders) {
    Outcome out;
    HttpRequest* r = makeRequest(server_.url("/echo"), out, HttpRequest::Type::POST);
    r->setRequestData("sign=0123456789abcdef");
    r->setHeaders({"X-Vegetable: 1"});
    HttpClient::getInstance()->send(r);
    r->release();
    ASSERT_TRUE(dispatchUntil([&] { return out.calls > 0; }));
    auto seen = server_.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/echo");
    EXPECT_EQ(seen[0].body, "sign=0123456789abcdef");
    EXPECT_NE(std::find(seen[0].headers.begin(), seen[0].headers.end(), "X-Vegetable: 1"),
              seen[0].headers.end());
    EXPECT_TRUE(out.succeeded);
    EXPECT_EQ(out.body, "sign=0123456789abcdef");
}

TEST_F(HttpClientTest, FailuresAreDeliveredAsFailures) {
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        long code;
        std::string body;
    } cases[] = {
        {"not found", server_.url("/missing"), 0, 404, "nope"},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 0, 0, ""},
        {"timeout", server_.url("/slow"), 0.3, 0, ""},
        {"no service address", "/serviceconf/getModelConf/abc/model", 0, 0, ""},
        {"empty", "", 0, 0, ""},
        {"other scheme", "file:///etc/hostname", 0, 0, ""},
        {"answer too large", server_.url("/huge"), 0, 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        HttpRequest* r = makeRequest(c.url, out, HttpRequest::Type::POST);
        r->setRequestData("sign=x");
        r->setTimeout(c.timeout);
        const auto start = Clock::now();
        HttpClient::getInstance()->send(r);
        r->release();
        ASSERT_TRUE(dispatchUntil([&] { return out.calls > 0; }, 10));
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.succeeded);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.body, c.body);
        EXPECT_FALSE(out.error.empty());
    }
}

TEST_F(HttpClientTest, AnswersArriveDuringTheNextFramesWithoutHelp) {
    Outcome out;
    HttpRequest* r = makeRequest(server_.url("/ok"), out);
    HttpClient::getInstance()->send(r);
    r->release();
    eng::Director* director = eng::Director::getInstance();
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (out.calls == 0 && Clock::now() < deadline) {
        director->mainLoopStep(1.f / 60.f, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.succeeded);
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    for (int i = 0; i < 5; ++i) director->mainLoopStep(1.f / 60.f, nullptr);
    EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, LogShowsWhereButNeverQueryBodyOrCredentials) {
    eng::LogCapture log;
    Outcome ok, failed;
    HttpRequest* a = makeRequest(server_.url("/ok?key=SECRET1"), ok, HttpRequest::Type::POST);
    a->setRequestData("sign=SECRET2");
    HttpRequest* b = makeRequest(
        "http://user:SECRET3@127.0.0.1:" + std::to_string(closedPort()) + "/conf?id=SECRET4",
        failed);
    HttpClient::getInstance()->send(a);
    HttpClient::getInstance()->send(b);
    a->release();
    b->release();
    ASSERT_TRUE(dispatchUntil([&] { return ok.calls > 0 && failed.calls > 0; }));
    EXPECT_TRUE(log.contains("127.0.0.1"));
    EXPECT_TRUE(log.contains("/ok"));
    EXPECT_TRUE(log.contains("/conf"));
    EXPECT_EQ(log.count("SECRET"), 0);

    HttpRequest r;
    const std::pair<const char*, const char*> forms[] = {
        {"http://u:p@h:8/a/b?q=1#f", "http://h:8/a/b"},
        {"https://h/x#frag", "https://h/x"},
        {"http://h?x", "http://h"},
        {"/serviceconf/getModelConf", "/serviceconf/getModelConf"},
    };
    for (const auto& [url, shown] : forms) {
        r.setUrl(url);
        EXPECT_EQ(r.getUrlForLog(), shown);
    }
}

TEST_F(HttpClientTest, RequestsAreAnsweredInOrderAndACompletionMaySendAgain) {
    std::vector<std::string> order;
    for (int i = 0; i < 12; ++i) {
        auto* r = new HttpRequest();
        r->setUrl(server_.url("/echo"));
        r->setRequestType(HttpRequest::Type::POST);
        r->setRequestData(std::to_string(i));
        r->setResponseCallback([&order](HttpResponse* resp) {
            order.push_back(resp->getResponseData());
            if (resp->getResponseData() == "11") {
                auto* again = new HttpRequest();
                again->setUrl(resp->getHttpRequest()->getUrl());
                again->setRequestType(HttpRequest::Type::POST);
                again->setRequestData("again");
                again->setResponseCallback(
                    [&order](HttpResponse* r2) { order.push_back(r2->getResponseData()); });
                HttpClient::getInstance()->send(again);
                again->release();
            }
        });
        HttpClient::getInstance()->send(r);
        r->release();
    }
    ASSERT_TRUE(dispatchUntil([&] { return order.size() == 13; }));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(order[i], std::to_string(i));
    EXPECT_EQ(order[12], "again");
}

TEST_F(HttpClientTest, ShutdownCutsAStalledExchangeShortAndRunsNoCompletion) {
    Outcome stalled, queued;
    HttpRequest* a = makeRequest(server_.url("/slow"), stalled);  // no timeout of its own
    HttpRequest* b = makeRequest(server_.url("/ok"), queued);
    HttpClient::getInstance()->send(a);
    HttpClient::getInstance()->send(b);
    a->release();
    b->release();
    ASSERT_TRUE(server_.waitForRequests(1));
    const auto start = Clock::now();
    HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 3.0);
    EXPECT_EQ(stalled.calls, 0);
    EXPECT_EQ(queued.calls, 0);
    // A fresh client works after the old one is gone.
    Outcome later;
    HttpRequest* c = makeRequest(server_.url("/ok"), later);
    HttpClient::getInstance()->send(c);
    c->release();
    ASSERT_TRUE(dispatchUntil([&] { return later.calls > 0; }));
    EXPECT_TRUE(later.succeeded);
}

TEST_F(HttpClientTest, ACompletionMayShutTheClientDown) {
    Outcome first, second;
    HttpRequest* a = makeRequest(server_.url("/ok"), first);
    HttpRequest* b = makeRequest(server_.url("/echo"), second);
    a->setResponseCallback([&first](HttpResponse*) {
        ++first.calls;
        HttpClient::destroyInstance();
    });
    HttpClient::getInstance()->send(a);
    HttpClient::getInstance()->send(b);
    a->release();
    b->release();
    // Both answers in before one dispatch, however slow the machine.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (HttpClient::getInstance()->readyCount() < 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(HttpClient::getInstance()->readyCount(), 2u);
    HttpClient::getInstance()->dispatchResponses();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(HttpClientTest, SendObserverSeesEveryRequestAndNullIsRefused) {
    std::vector<std::string> urls;
    HttpClient::getInstance()->setSendObserver(
        [&](const HttpRequest& r) { urls.push_back(r.getUrl()); });
    eng::LogCapture log;
    HttpClient::getInstance()->send(nullptr);
    EXPECT_TRUE(log.contains("without a request"));
    Outcome out;
    HttpRequest* r = makeRequest(server_.url("/ok"), out);
    HttpClient::getInstance()->send(r);
    r->release();
    ASSERT_TRUE(dispatchUntil([&] { return out.calls > 0; }));
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], server_.url("/ok"));
}

}  // namespace
