// PlistWriter: writes a PlistValue as an XML property list that PlistParser and the other
// tools of the ecosystem read (tests and developer tools).
#pragma once

#include <string>

#include "engine/PlistValue.h"

namespace eng {

class PlistWriter {
  public:
    static std::string write(const PlistValue& root);
    static bool writeFile(const PlistValue& root, const std::string& path);
};

}  // namespace eng
