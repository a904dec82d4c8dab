// The configuration client: the request's address and signature, the request a real service
// receives, and the strict reading of answers good, broken and hostile.
#include "RemoteConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/HttpClient.h"
#include "engine/HttpResponse.h"
#include "engine/Node.h"
#include "harness/Harness.h"
#include "harness/LoopbackServer.h"

namespace {

// The expected digest in the first test was computed from this address, id and secret together, so
// changing one of the three calls for a new digest there.
constexpr const char* kAddress = "http://127.0.0.1:8080/Quorb/index.php";
constexpr const char* kAppId = "5a1f0c3e9b7d2e4f6a8c0b1d";
constexpr const char* kSecret = "3f0547fcc4dfba21";

// RemoteConfig is a single shared instance, so the fixture destroys it before and after each test
// to keep settings from leaking between tests. SetUp may also be called in the middle of a test to
// return to the base settings; it fetches the pointer again, because the old one dies with the old
// instance.
class RemoteConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RemoteConfig::destroyInstance();
        config = RemoteConfig::getInstance();
        config->setupServiceAddress(kAddress);
        config->setupAppID(kAppId);
        config->setupSecretKey(kSecret);
    }
    void TearDown() override { RemoteConfig::destroyInstance(); }
    RemoteConfig* config = nullptr;
};

// An MD5 digest has 16 bytes, hence 32 digits. Upper case is refused, so the letter form is
// checked as well as the length. The cast matters because isdigit is undefined for negative char
// values.
bool isLowerHex32(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

TEST_F(RemoteConfigTest, SignsTheAddressWithTheSecret) {
    const std::string url = config->modelConfUrl("model");
    EXPECT_EQ(url, std::string(kAddress) + "/serviceconf/getModelConf/" + kAppId + "/model");
    // MD5 of the address followed by the secret, as any other MD5 tool writes it.
    const std::string sign = config->signatureOf(url);
    // A fixed text pins the order of address and secret and the digit form. Comparing signatureOf
    // with itself could not show a change in either.
    EXPECT_EQ(sign, "8da4aa450c7dfb4b3d10678e0ed8aa20");

    // Any part of what is signed changes the signature, and it keeps its form.
    struct Change {
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        const char* what;
        void (*apply)(RemoteConfig*);
    };
    const Change changes[] = {
        {"address",
         [](RemoteConfig* c) { c->setupServiceAddress("http://10.0.0.1/Quorb/index.php"); }},
        {"id", [](RemoteConfig* c) { c->setupAppID("5a1f0c3e9b7d2e4f6a8c0b1e"); }},
        {"secret", [](RemoteConfig* c) { c->setupSecretKey("3f54b2d516076ee2"); }},
    };
    for (const Change& change : changes) {
        // Starting again from the base settings leaves one difference per row. Without it the
        // changes would pile up, and the secret row could pass only because the address had
        // changed before it.
        SetUp();
        change.apply(config);
        const std::string other = config->signatureOf(config->modelConfUrl("model"));
        EXPECT_NE(other, sign) << change.what;
        EXPECT_TRUE(isLowerHex32(other)) << change.what << ": " << other;
    }
    // The last row left a changed secret behind; after this reset only the model name differs.
    SetUp();
    const std::string otherModel = config->signatureOf(config->modelConfUrl("model2"));
    EXPECT_NE(otherModel, sign);
    EXPECT_TRUE(isLowerHex32(otherModel));

    // Without an address the path stands alone, still signed.
    config->setupServiceAddress("");
    // rfind with position 0 can match only at the start, so a result of 0 means that the address
    // begins with the path.
    EXPECT_EQ(config->modelConfUrl("model").rfind("/serviceconf/getModelConf/", 0), 0u);
    EXPECT_TRUE(isLowerHex32(config->signatureOf(config->modelConfUrl("model"))));
}

TEST_F(RemoteConfigTest, TheServiceReceivesOneSignedPostAndTheAnswerComesBack) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    vt::LoopbackServer server;
    ASSERT_TRUE(server.ok());
    server.respond({200, "{\"ret\":1000,\"timestamp\":1388534400}", "application/json", 0});
    // The server's own address is known only once it runs, so it replaces the fixture's here,
    // before the request is built and signed.
    config->setupServiceAddress(server.url("/Quorb/index.php"));
    h.watchHttp();

    eng::Node* target = eng::Node::create();
    eng::Node* seenTarget = nullptr;
    std::string answer;
    bool answered = false;
    // The callback writes into locals by reference, so the waits below keep the test from going on
    // before it has run. A null response leaves the answer empty, which the comparison below then
    // reports.
    config->getModelConf("model", target, [&](eng::Node* node, eng::HttpResponse* r) {
        seenTarget = node;
        answered = true;
        answer = r ? r->getResponseData() : "";
    });
    // The first wait ends when the server has the request, the second when the callback has been
    // run on the client's side.
    ASSERT_TRUE(server.waitForRequests(1, 60000));
    ASSERT_TRUE(h.waitFor([&] { return answered; }));
    EXPECT_EQ(seenTarget, target);  // kept alive through the frames it waited
    EXPECT_EQ(answer, "{\"ret\":1000,\"timestamp\":1388534400}");

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path,
              std::string("/Quorb/index.php/serviceconf/getModelConf/") + kAppId + "/model");
    const std::string url = server.url(seen[0].path);
    // The signature covers the whole address, host and port included, so it is rebuilt from the
    // path that the server saw. The body holds that one field and nothing after it.
    EXPECT_EQ(seen[0].body, "sign=" + config->signatureOf(url));
    // Only what the transport itself needs: no header or field of the game's own.
    for (const std::string& header : seen[0].headers) {
        // A line without a colon is taken whole, since find then gives npos, and fails the name
        // check.
        const std::string name = header.substr(0, header.find(':'));
        EXPECT_TRUE(name == "Host" || name == "Accept" || name == "Content-Length" ||
                    name == "Content-Type")
            << header;
    }
    ASSERT_EQ(h.httpRequests().size(), 1u);
    EXPECT_TRUE(h.httpRequests()[0].post);
}

TEST(RemoteConfigAnswer, OnlyAGoodAnswerIsRead) {
    // The last two fields count only for accepted answers; in refused rows they are fillers that
    // are not compared.
    struct Case {
        const char* name;
        std::string body;
        bool accepted;
        int64_t timestamp;
        std::size_t switches;
    };
    // An answer is refused as a whole if it is too long, is not a JSON object or lacks the number
    // 1000 as ret. Faults further in are tolerated: an unusable timestamp reads as 0, and a bad
    // list or entry adds no switch. The good row must stay first, because it is parsed again by
    // index after the loop.
    const Case cases[] = {
        {"good",
         R"({"ret":1000,"data":[{"name":"vegetable_adwall","status":"On"},)"
         R"({"name":"banner","status":"Off"}],"timestamp":1388534400})",
         true, 1388534400, 2},
        {"not JSON", "<html>502 Bad Gateway</html>", false, 0, 0},
        {"empty", "", false, 0, 0},
        {"cut short", R"({"ret":1000,"timestamp":1388534400)", false, 0, 0},
        {"not an object", R"([{"ret":1000}])", false, 0, 0},
        {"no ret", R"({"data":[],"timestamp":1388534400})", false, 0, 0},
        {"ret not 1000", R"({"ret":999,"timestamp":1388534400})", false, 0, 0},
        {"ret as text", R"({"ret":"1000","timestamp":1388534400})", false, 0, 0},
        {"no data", R"({"ret":1000,"timestamp":1388534400})", true, 1388534400, 0},
        {"data not a list", R"({"ret":1000,"data":{"name":"x"},"timestamp":5})", true, 5, 0},
        {"entries without names", R"({"ret":1000,"data":[1,null,{"name":7},{"name":""}]})", true, 0,
         0},
        {"no timestamp", R"({"ret":1000,"data":[{"name":"a","status":"On"}]})", true, 0, 1},
        {"timestamp 0", R"({"ret":1000,"timestamp":0})", true, 0, 0},
        {"timestamp negative", R"({"ret":1000,"timestamp":-86400})", true, 0, 0},
        {"timestamp past year 9999", R"({"ret":1000,"timestamp":1e308})", true, 0, 0},
        {"timestamp as text", R"({"ret":1000,"timestamp":"1388534400"})", true, 0, 0},
        {"name too long",
         R"({"ret":1000,"data":[{"name":")" + std::string(300, 'n') + R"("}],"timestamp":1})", true,
         1, 0},
        {"oversized",
         R"({"ret":1000,"timestamp":1,"pad":")" + std::string(RemoteConfig::kMaxAnswerBytes, 'x') +
             "\"}",
         false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto conf = RemoteConfig::parseModelConf(c.body);
        ASSERT_EQ(conf.has_value(), c.accepted) << c.name;
        if (!conf) continue;
        EXPECT_EQ(conf->timestamp, c.timestamp) << c.name;
        EXPECT_EQ(conf->switches.size(), c.switches) << c.name;
    }
    // Switches keep the order of the answer, and their status texts become true for On and false
    // for Off.
    const auto good = RemoteConfig::parseModelConf(cases[0].body);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->switches[0].name, "vegetable_adwall");
    EXPECT_TRUE(good->switches[0].on);
    EXPECT_FALSE(good->switches[1].on);
}

TEST(RemoteConfigAnswer, ServerTimeBecomesTheUtcDate) {
    const struct {
        // The last row, 253402300799, does not fit in 32 bits.
        int64_t seconds;
        const char* date;
    } cases[] = {
        {0, "19700101"},
        {1388534399, "20131231"},  // the last second of 2013
        {1388534400, "20140101"},  // the first of 2014
        {951825600, "20000229"},   // a leap day
        {253402300799, "99991231"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoteConfig::utcDateOf(c.seconds), c.date) << c.seconds;
}

}  // namespace
