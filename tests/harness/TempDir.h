// TempDir: the one way tests make a temporary folder: fresh and empty under $TMPDIR (or
// /tmp), named with a prefix, and removed with everything in it.
#pragma once

#include <string>

namespace vt {

// A fresh, empty temporary folder (ends in '/') in `under` ("": $TMPDIR, or /tmp); "" when
// none could be made.
std::string makeTempDir(const std::string& prefix = "veg-test-", const std::string& under = "");
// Removes the folder and everything in it.
void removeTree(const std::string& dir);

}  // namespace vt
