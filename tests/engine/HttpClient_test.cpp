// The HTTP client against the tests' loopback server: answers come back on the game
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
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "harness/LoopbackServer.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using Clock = std::chrono::steady_clock;

namespace {

// The server's routes: /ok -> 200 "hello", /echo -> 200 with the request body, /missing ->
// 404 "nope", /huge -> 200 with 17 MB, /slow -> never answers (until the client hangs up).
vt::LoopbackServer::Response route(const vt::LoopbackServer::Request& request) {
    const std::string path = request.path.substr(0, request.path.find('?'));
    vt::LoopbackServer::Response r;
    r.contentType = "text/plain";
    if (path == "/ok") {
        r.body = "hello";
    } else if (path == "/echo") {
        r.body = request.body;
    } else if (path == "/huge") {
        r.body.assign(17u << 20, 'x');
    } else if (path == "/slow") {
        r.hold = true;
    } else {
        r.status = 404;
        r.body = "nope";
    }
    return r;
}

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
        ASSERT_TRUE(server_.ok());
        server_.respondWith(route);
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        eng::AutoreleasePool::instance().drain();
        EXPECT_EQ(eng::Ref::liveCount(), baseRefs_) << "requests or responses leaked";
        eng::Log::setQuiet(false);
    }
    vt::LoopbackServer server_;
    size_t baseRefs_ = 0;
};

TEST_F(HttpClientTest, AnswerArrivesOnTheGameThreadAndOnlyWhenCollected) {
    Outcome out;
    HttpRequest* r = makeRequest(server_.url("/ok"), out);
    r->setTag("conf");
    HttpClient::getInstance()->send(r);
    r->release();  // the client keeps it until the completion has run
    ASSERT_TRUE(server_.waitForRequests(1, 60000));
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
    auto seen = server_.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/echo");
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
    ASSERT_TRUE(server_.waitForArrivals(1, 60000));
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

// libcurl is opened by the first request; a machine without it plays offline: every request
// fails at once with its completion on the game thread, nothing reaches the network, and
// the missing library is said once.
TEST_F(HttpClientTest, WithoutLibcurlEveryRequestFailsAndTheMissingLibraryIsSaidOnce) {
    if (VEG_LINKED_LIBRARIES) GTEST_SKIP() << "this build links libcurl";
    static int run = 0;  // a missing library is said once a process
    const std::string missing = "libcurl-missing" + std::to_string(++run) + ".so.4";
    HttpClient::getInstance()->setLibrary(missing);
    eng::LogCapture log;
    Outcome first, second;
    HttpRequest* a = makeRequest(server_.url("/ok"), first);
    HttpRequest* b = makeRequest(server_.url("/echo"), second, HttpRequest::Type::POST);
    HttpClient::getInstance()->send(a);
    HttpClient::getInstance()->send(b);
    a->release();
    b->release();
    ASSERT_TRUE(dispatchUntil([&] { return first.calls > 0 && second.calls > 0; }, 10));
    for (const Outcome* out : {&first, &second}) {
        EXPECT_EQ(out->calls, 1);
        EXPECT_FALSE(out->succeeded);
        EXPECT_EQ(out->code, 0);
        EXPECT_EQ(out->error, "no HTTP library");
        EXPECT_EQ(out->thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(log.count("HttpClient: cannot open " + missing), 1);
    EXPECT_EQ(log.count("playing offline"), 1);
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
