// PlistParser: a small XML reader for property lists. Outside files may be damaged or
// hostile, so every step checks its bounds, nesting is capped, and any failure gives a null
// root with one log line instead of a partial result.
#include "engine/PlistParser.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "engine/Codec.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {

// Turns property-list XML into a PlistValue tree by recursive descent. A Reader walks the text
// once with a single cursor: document() handles the prolog and the optional plist wrapper, and
// value() reads one element and calls itself for the children of dicts and arrays. Problems in the
// markup go through fail(), which throws a ParseError carrying the byte position.
// PlistParser::parse() catches it at the top, so the exception does not reach callers, who see a
// null value instead.
struct ParseError {
    std::string what;
};

// The Reader views the caller's text without copying it, so that text must outlive it. One Reader
// serves one document, because the cursor is not reset.
class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    PlistValue document() {
        // Several artists' tools start the file with a UTF-8 byte-order mark.
        if (startsWith("\xEF\xBB\xBF")) pos_ = 3;
        skipMisc();
        std::string name;
        bool selfClosing = false;
        // Peeking leaves the cursor on the root tag, since value() expects to read the opening tag
        // itself when there is no plist wrapper.
        if (!peekTag(name)) fail("no root element");
        PlistValue root;
        if (name == "plist") {
            readOpenTag(name, selfClosing);
            if (!selfClosing) {
                skipMisc();
                // An empty <plist></plist> is accepted and leaves the root null, as does <plist/>.
                if (!atClosingTag()) root = value(1);
                skipMisc();
                expectClose("plist");
            }
        } else {
            root = value(1);
        }
        skipMisc();
        if (pos_ != s_.size()) fail("content after the root element");
        return root;
    }

  private:
    // Being noreturn lets value() and the skip helpers end in a call to fail() without a return
    // statement after it.
    [[noreturn]] void fail(const std::string& why) {
        throw ParseError{why + " at byte " + std::to_string(pos_)};
    }
    bool eof() const { return pos_ >= s_.size(); }
    // substr clamps the length near the end of the text, so a short tail simply compares unequal.
    // It would throw if pos_ were past the size, which is why the cursor must stay within it.
    bool startsWith(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipSpace() {
        while (!eof() && isSpace(s_[pos_])) ++pos_;
    }
    void skipPast(std::string_view end) {
        std::size_t p = s_.find(end, pos_);
        if (p == std::string_view::npos) fail("unterminated markup");
        pos_ = p + end.size();
    }
    // Whitespace, comments, processing instructions and the doctype.
    void skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<?")) {
                skipPast("?>");
            } else if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("<!DOCTYPE") || startsWith("<!doctype")) {
                skipDoctype();
            } else {
                return;
            }
        }
    }
    void skipDoctype() {
        // A doctype may hold an internal subset in square brackets whose declarations contain
        // their own '>'. In <!DOCTYPE plist [<!ENTITY a "b">]> the first '>' is met with bracket
        // at 1 and passed over, and the last one ends the skip. Entities declared there are not
        // recorded, so using one later fails as unknown.
        int bracket = 0;
        while (!eof()) {
            char c = s_[pos_++];
            if (c == '[') ++bracket;
            if (c == ']') --bracket;
            if (c == '>' && bracket <= 0) return;
        }
        fail("unterminated doctype");
    }
    bool atClosingTag() const { return startsWith("</"); }

    // Reads the tag through readOpenTag() and then restores the cursor, so a malformed tag still
    // throws from here. False means that the next thing is not an opening tag, and name is then
    // left untouched.
    bool peekTag(std::string& name) {
        std::size_t save = pos_;
        bool selfClosing = false;
        bool ok = !eof() && s_[pos_] == '<' && !startsWith("</");
        if (ok) readOpenTag(name, selfClosing);
        pos_ = save;
        return ok;
    }
    // <name attr="..."> or <name/>; attributes are skipped.
    void readOpenTag(std::string& name, bool& selfClosing) {
        if (eof() || s_[pos_] != '<') fail("expected a tag");
        ++pos_;
        std::size_t start = pos_;
        while (!eof() && !isSpace(s_[pos_]) && s_[pos_] != '>' && s_[pos_] != '/') ++pos_;
        name.assign(s_.substr(start, pos_ - start));
        if (name.empty()) fail("empty tag name");
        // Tracks the open quote character so that a '>' inside an attribute value does not end the
        // tag. A double quote inside single quotes, or the reverse, is ordinary text.
        char quote = 0;
        while (!eof()) {
            char c = s_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                // For <dict/> the name stops at the slash, the loop steps over it, and the
                // character before '>' then marks the tag as self-closing.
                selfClosing = pos_ > start && s_[pos_ - 1] == '/';
                ++pos_;
                return;
            }
            ++pos_;
        }
        fail("unterminated tag <" + name);
    }
    void expectClose(std::string_view name) {
        skipSpace();
        if (!startsWith("</")) fail("expected </" + std::string(name) + ">");
        pos_ += 2;
        if (!startsWith(name))
            fail("mismatched closing tag, expected </" + std::string(name) + ">");
        // The name check above matches a prefix, so </dictionary> gets past it when "dict" is
        // expected; requiring '>' after optional spaces is what rejects it.
        pos_ += name.size();
        skipSpace();
        if (eof() || s_[pos_] != '>') fail("bad closing tag");
        ++pos_;
    }
    // Character data up to </name>, entities and CDATA sections decoded.
    std::string text(std::string_view name) {
        std::string out;
        for (;;) {
            if (eof()) fail("unterminated <" + std::string(name) + ">");
            char c = s_[pos_];
            if (c == '<') {
                // CDATA content is copied as it stands, so &lt; inside it stays four characters.
                // The 9 and 3 are the lengths of the opening and closing markers.
                if (startsWith("<![CDATA[")) {
                    pos_ += 9;
                    std::size_t end = s_.find("]]>", pos_);
                    if (end == std::string_view::npos) fail("unterminated CDATA");
                    out.append(s_.substr(pos_, end - pos_));
                    pos_ = end + 3;
                    continue;
                }
                if (startsWith("<!--")) {
                    skipPast("-->");
                    continue;
                }
                // Any other '<' must begin this element's own closing tag, so a child element
                // inside a <string> or <key> is an error.
                expectClose(name);
                return out;
            }
            if (c == '&') {
                entity(out);
                continue;
            }
            out.push_back(c);
            ++pos_;
        }
    }
    void entity(std::string& out) {
        std::size_t end = s_.find(';', pos_);
        // The limit leaves at most 11 characters between '&' and ';', so a stray ampersand is not
        // paired with a semicolon far away in the text.
        if (end == std::string_view::npos || end - pos_ > 12) fail("bad entity");
        std::string_view e = s_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        if (e == "lt")
            out += '<';
        else if (e == "gt")
            out += '>';
        else if (e == "amp")
            out += '&';
        else if (e == "quot")
            out += '"';
        else if (e == "apos")
            out += '\'';
        else if (e.size() > 1 && e[0] == '#') {
            // strtoul needs a null-terminated string, which a view into the document does not
            // provide.
            std::string digits(e.substr(1));
            int base = 10;
            if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
                base = 16;
                digits.erase(0, 1);
            }
            char* stop = nullptr;
            unsigned long cp = std::strtoul(digits.c_str(), &stop, base);
            // A non-zero *stop means that characters were left over, as in &#12z;. Empty digits
            // catch &#x; after its prefix is removed, and a number too large for strtoul comes
            // back as its maximum and fails the upper bound.
            if (digits.empty() || *stop || cp == 0 || cp > 0x10FFFF)
                fail("bad character reference");
            appendUtf8(out, uint32_t(cp));
        } else {
            fail("unknown entity");
        }
    }
    // Packs the code point into one to four bytes, six bits in each continuation byte. For U+20AC
    // the three-byte branch gives E2, 82, AC. The caller has already bounded cp to 0x10FFFF, which
    // the last branch relies on.
    static void appendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    // Number parsing below demands that nothing follows the digits, so without this a value
    // followed by a line break would be rejected. Text that is all whitespace becomes empty.
    static std::string trimmed(const std::string& t) {
        std::size_t b = 0, e = t.size();
        while (b < e && isSpace(t[b])) ++b;
        while (e > b && isSpace(t[e - 1])) --e;
        return t.substr(b, e - b);
    }

    // Reads one whole element, from its opening tag through its closing tag, and leaves the cursor
    // just after it. Each nested level uses a stack frame, so the depth check bounds recursion;
    // the root counts as level 1.
    PlistValue value(int depth) {
        if (depth > PlistParser::kMaxDepth) fail("nesting too deep");
        skipMisc();
        std::string name;
        bool selfClosing = false;
        readOpenTag(name, selfClosing);
        if (name == "dict") {
            PlistValue d = PlistValue::makeDict();
            if (selfClosing) return d;
            // The reference stays valid through the loop because d is neither copied nor changed
            // in type while children are being read.
            auto& entries = d.dict();
            for (;;) {
                skipMisc();
                if (atClosingTag()) {
                    expectClose("dict");
                    return d;
                }
                std::string keyTag;
                bool keyEmpty = false;
                readOpenTag(keyTag, keyEmpty);
                if (keyTag != "key") fail("expected <key> in <dict>, found <" + keyTag + ">");
                std::string key = keyEmpty ? std::string() : text("key");
                skipMisc();
                // Without this check the closing tag would reach readOpenTag() and be reported as
                // an empty tag name, hiding the real problem.
                if (atClosingTag()) fail("key without a value");
                entries[key] = value(depth + 1);  // a repeated key: the last one wins
            }
        }
        if (name == "array") {
            PlistValue a = PlistValue::makeArray();
            if (selfClosing) return a;
            auto& items = a.array();
            for (;;) {
                skipMisc();
                if (atClosingTag()) {
                    expectClose("array");
                    return a;
                }
                items.push_back(value(depth + 1));
            }
        }
        if (name == "true" || name == "false") {
            // Both <true/> and <true></true> are accepted, but any content between the tags fails.
            if (!selfClosing) expectClose(name);
            return PlistValue::makeBool(name == "true");
        }
        // Self-closing scalars get an empty body: <string/> is an empty string, while <integer/>
        // and <real/> fail their empty checks.
        std::string body = selfClosing ? std::string() : text(name);
        // Strings keep their surrounding whitespace. Dates are trimmed but their format is not
        // checked.
        if (name == "string") return PlistValue::makeString(std::move(body));
        if (name == "date") return PlistValue::makeDate(trimmed(body));
        if (name == "integer") {
            std::string t = trimmed(body);
            char* end = nullptr;
            // strtoll reports overflow through errno and does not clear it on success, so an old
            // ERANGE would otherwise reject a good number. With the checks below, " 42 " gives 42,
            // while "12.5" fails at the dot.
            errno = 0;
            long long v = std::strtoll(t.c_str(), &end, 10);
            if (t.empty() || *end || errno == ERANGE) fail("bad integer '" + t.substr(0, 32) + "'");
            return PlistValue::makeInteger(v);
        }
        if (name == "real") {
            std::string t = trimmed(body);
            char* end = nullptr;
            double v = std::strtod(t.c_str(), &end);
            if (t.empty() || *end) fail("bad real '" + t.substr(0, 32) + "'");
            return PlistValue::makeReal(v);
        }
        if (name == "data") {
            std::vector<uint8_t> bytes;
            if (!codec::base64Decode(body, bytes)) fail("bad base64 in <data>");
            return PlistValue::makeData(std::move(bytes));
        }
        fail("unknown element <" + name.substr(0, 32) + ">");
    }

    std::string_view s_;
    // Byte offset of the next unread character; it may equal s_.size() but must not pass it.
    std::size_t pos_ = 0;
};

}  // namespace

// The what argument only names the source in the log.
PlistValue PlistParser::parse(const std::string& xml, const std::string& what) {
    try {
        return Reader(xml).document();
    } catch (const ParseError& e) {
        // ParseError does not derive from std::exception, so it needs its own handler; the second
        // one covers library failures such as running out of memory.
        Log::print("PlistParser: %s is damaged: %s", what.c_str(), e.what.c_str());
    } catch (const std::exception& e) {
        Log::print("PlistParser: %s could not be read: %s", what.c_str(), e.what());
    }
    return PlistValue();
}

PlistValue PlistParser::parseFile(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    if (full.empty()) {
        Log::print("PlistParser: %s not found", path.c_str());
        return PlistValue();
    }
    std::vector<uint8_t> bytes;
    // A failed read returns null without a message from this function.
    if (!fu->getFileData(full, bytes)) return PlistValue();
    return parse(std::string(bytes.begin(), bytes.end()), path);
}

// Gives callers a dictionary whatever happens, so they can look up keys without a null check. A
// missing or damaged file therefore looks like an empty one. A null root adds no log line here; a
// root of another type does.
PlistValue PlistParser::dictionaryFromFile(const std::string& path) {
    PlistValue v = parseFile(path);
    if (v.isDict()) return v;
    if (!v.isNull()) Log::print("PlistParser: %s has no dictionary at its root", path.c_str());
    return PlistValue::makeDict();
}

}  // namespace eng
