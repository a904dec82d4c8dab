// The shipping native library shows the phone shell only its three entry points: the load
// hook, the offer wall's report and SDL's start entry; the test natives live elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> exportedNames(const std::string& lib) {
    std::vector<std::string> names;
    const std::string command = "nm -D --defined-only --format=posix '" + lib + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string text(line);
        const std::string name = text.substr(0, text.find(' '));
        // Version nodes of the export map are not symbols of ours.
        if (!name.empty() && text.find(" A ") == std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(JniLibrary, TheShippingLibraryExportsTheLoadHookTheOfferWallAndTheStartEntryOnly) {
#ifndef VEG_HAVE_JNI
    GTEST_SKIP() << "built without a JDK: the library has no JNI entry points";
#else
    const std::string lib = std::string(VEG_BINARY_DIR) + "/libvegetable.so";
    if (!std::filesystem::exists(lib)) GTEST_SKIP() << lib << " is not built";
    const std::vector<std::string> expected = {
        "JNI_OnLoad", "Java_com_vornik_vegetable_PointWall_sendEarnedPoint", "SDL_main"};
    EXPECT_EQ(exportedNames(lib), expected);
    // The test twin has the test natives; the shipping one does not.
    const std::string twin = std::string(VEG_BINARY_DIR) + "/libvegetable_test.so";
    if (std::filesystem::exists(twin)) {
        const auto names = exportedNames(twin);
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(),
                                       "Java_com_vornik_vegetable_BridgeCheck_runChecks"));
    }
#endif
}

}  // namespace
