// Property lists: every value kind as the tools write it, the writer read back, and damaged
// or hostile files refused with a log line and an empty result.
#include "engine/PlistParser.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/PlistWriter.h"

using eng::PlistParser;
using eng::PlistValue;

namespace {

// Surrounds a body with the XML declaration, document type and plist element that real files
// carry. The body should hold exactly one value to be well formed; several cases below break that.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

TEST(PlistParser, ReadsEveryValueKind) {
    PlistValue v = PlistParser::parse(wrap(R"(<dict>
        <!-- a comment the packer left -->
        <key>int</key><integer>-42</integer>
        <key>real</key><real> 2.5e1 </real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>text</key><string>a &lt;b&gt; &amp; &quot;c&quot; &#x4E2D;&#65;</string>
        <key>empty</key><string/>
        <key>when</key><date>2013-06-01T12:00:00Z</date>
        <key>bytes</key><data>
            SGVs
            bG8=
        </data>
        <key>list</key><array><integer>1</integer><array/><dict/></array>
        <key>cdata</key><string><![CDATA[<raw & text>]]></string>
    </dict>)"));
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["int"].asInteger(), -42);
    // The blanks around the number are ignored and the exponent is applied: 2.5e1 is 25.
    EXPECT_DOUBLE_EQ(v["real"].asReal(), 25.0);
    EXPECT_TRUE(v["yes"].asBool());
    // The default passed is the opposite of the stored value, so false can only come from the
    // list.
    EXPECT_FALSE(v["no"].asBool(true));
    // The character reference 4E2D becomes three UTF-8 bytes and 65 becomes A. The literal is
    // split because a hex escape takes in every hex digit after it and would swallow the A.
    EXPECT_EQ(v["text"].asString(),
              "a <b> & \"c\" \xE4\xB8\xAD"
              "A");
    EXPECT_EQ(v["empty"].type(), PlistValue::Type::String);
    EXPECT_EQ(v["when"].type(), PlistValue::Type::Date);
    EXPECT_EQ(v["when"].asString(), "2013-06-01T12:00:00Z");
    // The base64 text is spread over two indented lines, so the blanks in it must be skipped: SGVs
    // gives Hel and bG8= gives lo.
    EXPECT_EQ(std::string(v["bytes"].asData().begin(), v["bytes"].asData().end()), "Hello");
    ASSERT_EQ(v["list"].size(), 3u);
    EXPECT_TRUE(v["list"].array()[1].isArray());
    EXPECT_TRUE(v["list"].array()[2].isDict());
    EXPECT_EQ(v["cdata"].asString(), "<raw & text>");
    // Missing keys and wrong types give defaults, never a crash.
    EXPECT_TRUE(v["nope"]["deeper"].isNull());
    // Looking up a key in a string gives a null value instead of failing, and a null value hands
    // back the default, here 7.
    EXPECT_EQ(v["text"]["x"].asInt(7), 7);
}

TEST(PlistParser, LenientConversionsMatchWhatPackersWrite) {
    PlistValue v = PlistParser::parse(
        wrap("<dict><key>a</key><string>12.5</string><key>b</key><real>3.9</real>"
             "<key>c</key><integer>0</integer><key>d</key><string>YES</string></dict>"));
    EXPECT_FLOAT_EQ(v["a"].asFloat(), 12.5f);
    // Conversion to int cuts the fraction off instead of rounding: 3.9 gives 3.
    EXPECT_EQ(v["b"].asInt(), 3);
    EXPECT_FALSE(v["c"].asBool(true));
    EXPECT_TRUE(v["d"].asBool());
}

TEST(PlistParser, DamagedInputGivesNullAndOneLogLine) {
    std::string deep;
    // 200 levels are more than the parser accepts, although every tag is closed; the depth alone
    // is the reason for refusal.
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    // The truncated case is cut at 150 characters, which falls inside the plist start tag, before
    // any value is reached.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not xml", "hello world"},
        {"truncated", wrap("<dict><key>a</key><integer>1</integer>").substr(0, 150)},
        {"mismatched", wrap("<dict><key>a</key><integer>1</real></dict>")},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"value without key", wrap("<dict><integer>1</integer></dict>")},
        {"bad integer", wrap("<integer>12abc</integer>")},
        {"huge integer", wrap("<integer>99999999999999999999999</integer>")},
        {"bad real", wrap("<real>x</real>")},
        {"bad base64", wrap("<data>@@@@</data>")},
        {"unknown element", wrap("<thing/>")},
        {"bad entity", wrap("<string>&bogus;</string>")},
        {"unterminated comment", "<plist><!-- <dict/>"},
        {"trailing junk", wrap("<dict/>") + "<dict/>"},
        {"too deep", wrap(deep)},
    };
    eng::Log::setQuiet(true);
    for (const auto& [name, text] : cases) {
        eng::LogCapture log;
        PlistValue v = PlistParser::parse(text, name);
        EXPECT_TRUE(v.isNull()) << name;
        // Exactly one line means that the first error ends the parse and is not reported again by
        // the outer levels. The capture is made anew for each case, so the count starts at zero.
        EXPECT_EQ(log.count("PlistParser"), 1) << name;
    }
    eng::Log::setQuiet(false);
}

TEST(PlistParser, AByteOrderMarkIsAcceptedAndTrailingBytesAreReportedWhereTheyAre) {
    const std::string bom = "\xEF\xBB\xBF";
    PlistValue v = PlistParser::parse(bom + wrap("<dict><key>a</key><integer>7</integer></dict>"));
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["a"].asInt(), 7);
    EXPECT_TRUE(PlistParser::parse(bom + "<dict/>").isDict());

    // Each case: the text, and the byte at which the trailing content starts.
    const std::string body = wrap("<dict/>");
    // Offsets count from the first byte of the text, byte-order mark included, and point past any
    // blanks after the root. In the third case the element takes 22 bytes, the newline and two
    // spaces 3 more, giving 25; in the fourth it is 7 + 1 = 8.
    const std::vector<std::pair<std::string, std::size_t>> trailing = {
        {body + "<dict/>", body.size()},
        {bom + body + "junk", bom.size() + body.size()},
        {"<plist version=\"1.0\"/>\n  junk", 25},
        {"<dict/> <x/>", 8},
    };
    eng::Log::setQuiet(true);
    for (const auto& [text, at] : trailing) {
        eng::LogCapture log;
        EXPECT_TRUE(PlistParser::parse(text, "list").isNull()) << text;
        EXPECT_TRUE(log.contains("content after the root element at byte " + std::to_string(at)))
            << text
            << (log.lines().empty() ? std::string(" (nothing logged)")
                                    : " logged: " + log.lines()[0].text);
    }
    eng::Log::setQuiet(false);
}

TEST(PlistParser, NestingUpToTheLimitIsRead) {
    std::string nested;
    // Exactly the limit must still pass. The plist element around the arrays does not count as a
    // level, or this would be one too many.
    for (int i = 0; i < PlistParser::kMaxDepth; ++i) nested += "<array>";
    for (int i = 0; i < PlistParser::kMaxDepth; ++i) nested += "</array>";
    EXPECT_TRUE(PlistParser::parse(wrap(nested)).isArray());
}

TEST(PlistWriter, WhatIsWrittenReadsBackEqual) {
    PlistValue root = PlistValue::makeDict();
    root.set("text", PlistValue::makeString("<a & b>\n\ttabbed"));
    // The integer is -(2^53 + 1), which a double cannot hold, so it survives only if integers
    // never pass through floating point. Likewise 0.1 needs enough digits written to read back as
    // the same double, and the text needs its markup characters escaped and its line break and tab
    // kept.
    root.set("int", PlistValue::makeInteger(-9007199254740993LL));
    root.set("real", PlistValue::makeReal(0.1));
    root.set("flag", PlistValue::makeBool(true));
    root.set("when", PlistValue::makeDate("2024-01-02T03:04:05Z"));
    root.set("bytes", PlistValue::makeData({0, 1, 2, 255, 254}));
    PlistValue list = PlistValue::makeArray();
    list.append(PlistValue::makeDict());
    list.append(PlistValue::makeArray());
    list.append(PlistValue::makeString(""));
    // The list is filled before it is set, because set stores a value of its own that later
    // appends to the local variable would not reach.
    root.set("list", list);
    PlistValue back = PlistParser::parse(eng::PlistWriter::write(root));
    EXPECT_TRUE(back == root);
}

TEST(PlistValue, CopiesDoNotShareWrites) {
    PlistValue a = PlistValue::makeDict();
    a.set("k", PlistValue::makeInteger(1));
    // Copies act as separate values: writing 2 through b must leave the 1 in a, whatever storage
    // the two may have in common until then.
    PlistValue b = a;
    b.set("k", PlistValue::makeInteger(2));
    EXPECT_EQ(a["k"].asInt(), 1);
    EXPECT_EQ(b["k"].asInt(), 2);
}

}  // namespace
