// The harness's loopback server answering the engine's real HTTP client, with the answer
// delivered on the game thread during a harness frame, and the request seen by the harness.
#include "harness/LoopbackServer.h"

#include <gtest/gtest.h>

#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "harness/Harness.h"

namespace {

// Sends one POST through the engine's client to a local server and checks both ends of the
// exchange. The handler picks its answer by path, the response callback copies that answer into
// locals, and the lists kept by the server and by the harness are then checked against what was
// sent. The handler and the watch are set up before the request goes out.
TEST(LoopbackServer, AnswersTheEngineClientAndKeepsTheRequest) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    vt::LoopbackServer server;
    ASSERT_TRUE(server.ok());
    server.respondWith([](const vt::LoopbackServer::Request& r) {
        vt::LoopbackServer::Response a;
        a.body = r.path == "/conf" ? "{\"ok\":1}" : "";
        a.status = r.path == "/conf" ? 200 : 404;
        return a;
    });
    h.watchHttp();

    std::string body;
    long code = 0;
    eng::HttpRequest* req = eng::HttpRequest::create();
    req->setUrl(server.url("/conf"));
    req->setRequestType(eng::HttpRequest::Type::POST);
    req->setRequestData("sign=abc");
    req->setTag("conf");
    req->setResponseCallback([&](eng::HttpResponse* r) {
        code = r->getResponseCode();
        body = r->getResponseData();
    });
    eng::HttpClient::getInstance()->send(req);
    ASSERT_TRUE(server.waitForRequests(1, 60000));
    // The server holding the request does not mean the answer has arrived, so this second wait
    // lasts until the callback has moved code off its starting 0.
    ASSERT_TRUE(h.waitFor([&] { return code != 0; }));
    EXPECT_EQ(code, 200);
    EXPECT_EQ(body, "{\"ok\":1}");

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/conf");
    EXPECT_EQ(seen[0].body, "sign=abc");
    ASSERT_EQ(h.httpRequests().size(), 1u);
    EXPECT_TRUE(h.httpRequests()[0].post);
    EXPECT_EQ(h.httpRequests()[0].tag, "conf");
}

}  // namespace
