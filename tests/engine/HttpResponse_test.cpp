// How an exchange's end becomes the response the game sees: the same rule for libcurl on the
// desktop and the browser's fetch, so a failure reads alike wherever the game runs. In the
// browser build, where no loopback server can run, this is what checks the answer handling.
#include "engine/HttpResponse.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/HttpRequest.h"

using eng::HttpRequest;
using eng::HttpResponse;

TEST(HttpResponseTest, TheTransfersEndDecidesSuccessCodeBodyAndReason) {
    struct Case {
        const char* name;
        HttpResponse::Transfer transfer;
        bool succeeded;
        long code;
        std::string body;
        std::string error;  // "" for none; else the reason expected
    } cases[] = {
        {"ok", {true, 200, "{\"ret\":1000}", "", false}, true, 200, "{\"ret\":1000}", ""},
        {"no content", {true, 204, "", "", false}, true, 204, "", ""},
        {"last 2xx", {true, 299, "x", "", false}, true, 299, "x", ""},
        {"redirect not followed",
         {true, 302, "moved", "", false},
         false,
         302,
         "moved",
         "HTTP status 302"},
        {"not found keeps the body",
         {true, 404, "nope", "", false},
         false,
         404,
         "nope",
         "HTTP status 404"},
        {"server error", {true, 500, "", "", false}, false, 500, "", "HTTP status 500"},
        {"informational", {true, 100, "", "", false}, false, 100, "", "HTTP status 100"},
        {"refused",
         {false, 0, "", "Connection refused", false},
         false,
         0,
         "",
         "Connection refused"},
        {"no reason given", {false, 0, "", "", false}, false, 0, "", "no answer"},
        {"too large drops the body",
         {true, 200, std::string(64, 'x'), "", true},
         false,
         200,
         "",
         "the answer is larger than the client accepts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* request = new HttpRequest();
        auto* response = new HttpResponse(request);
        request->release();
        response->settle(c.transfer);
        EXPECT_EQ(response->isSucceed(), c.succeeded);
        EXPECT_EQ(response->getResponseCode(), c.code);
        EXPECT_EQ(response->getResponseData(), c.body);
        EXPECT_EQ(response->getErrorBuffer(), c.error);
        EXPECT_EQ(response->getHttpRequest(), request);
        response->release();
    }
}
