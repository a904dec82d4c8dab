// PlistParser: reads XML property lists (the format texture packers and particle designers
// write). A damaged file gives a null value and one log line, never a crash; nesting
// deeper than kMaxDepth is refused.
#pragma once

#include <string>

#include "engine/PlistValue.h"

namespace eng {

class PlistParser {
  public:
    static constexpr int kMaxDepth = 64;

    // The root value, or null (with a log line naming `what`) when the text is not a
    // well-formed property list.
    static PlistValue parse(const std::string& xml, const std::string& what = "plist");
    // Resolves the name through FileUtils; null and a log line when missing or damaged.
    static PlistValue parseFile(const std::string& path);
    // The root dictionary of a file, or an empty dictionary.
    static PlistValue dictionaryFromFile(const std::string& path);
};

}  // namespace eng
