// PlistWriter: XML property lists in the layout Apple's tools write (tabs, sorted keys).
#include "engine/PlistWriter.h"

#include <cmath>
#include <cstdio>

#include "engine/Codec.h"
#include "engine/Log.h"

namespace eng {

namespace {
// Serialises a PlistValue tree to XML text and optionally saves it. write() puts the header and
// plist wrapper around writeValue(), which recurses through dicts and arrays, while escape()
// treats keys and text on the way. writeFile() builds the complete text in memory before it opens
// the target. Quotes are left alone because values go into element text, not attributes.
void escape(std::string& out, const std::string& s) {
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
}

// Each call writes its own indentation and ends with a newline, so callers add neither. Children
// get depth + 1, one more tab than their container.
void writeValue(std::string& out, const PlistValue& v, int depth) {
    std::string indent(std::size_t(depth), '\t');
    out += indent;
    switch (v.type()) {
        case PlistValue::Type::Null:
            // Property lists have no null element, so null becomes an empty string and reads back
            // as a String, not as Null.
            out += "<string></string>\n";
            break;
        case PlistValue::Type::Dict:
            if (v.size() == 0) {
                out += "<dict/>\n";
                break;
            }
            out += "<dict>\n";
            // Since v is const, this picks the read-only dict(), which does not copy shared
            // storage.
            for (const auto& [key, item] : v.dict()) {
                out += indent + "\t<key>";
                escape(out, key);
                out += "</key>\n";
                writeValue(out, item, depth + 1);
            }
            out += indent + "</dict>\n";
            break;
        case PlistValue::Type::Array:
            if (v.size() == 0) {
                out += "<array/>\n";
                break;
            }
            out += "<array>\n";
            for (const auto& item : v.array()) writeValue(out, item, depth + 1);
            out += indent + "</array>\n";
            break;
        case PlistValue::Type::String:
            out += "<string>";
            escape(out, v.asString());
            out += "</string>\n";
            break;
        case PlistValue::Type::Integer:
            out += "<integer>" + std::to_string(v.asInteger()) + "</integer>\n";
            break;
        case PlistValue::Type::Real: {
            double d = v.asReal();
            char buf[64];
            // The 17 digits let a finite value survive a write and a later read unchanged.
            if (std::isfinite(d))
                std::snprintf(buf, sizeof buf, "%.17g", d);
            else
                std::snprintf(buf, sizeof buf, "0");  // not representable; readers reject nan
            out += std::string("<real>") + buf + "</real>\n";
            break;
        }
        case PlistValue::Type::Bool:
            out += v.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        case PlistValue::Type::Date:
            out += "<date>";
            escape(out, v.asString());
            out += "</date>\n";
            break;
        case PlistValue::Type::Data:
            out +=
                "<data>" + codec::base64Encode(v.asData().data(), v.asData().size()) + "</data>\n";
            break;
    }
}
}  // namespace

std::string PlistWriter::write(const PlistValue& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // Starting at depth 0 puts the root element at the left margin, level with the plist tag. Any
    // type may be the root.
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

bool PlistWriter::writeFile(const PlistValue& root, const std::string& path) {
    std::string text = write(root);
    // Binary mode keeps line breaks as written on every platform. Opening truncates an existing
    // file, so a failure after this point can leave it incomplete.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::print("PlistWriter: cannot write %s", path.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result matters too, because buffered data may reach the disk only now and fail there.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) Log::print("PlistWriter: writing %s failed", path.c_str());
    return ok;
}

}  // namespace eng
