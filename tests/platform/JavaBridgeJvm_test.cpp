// The game's library in a real JVM: loaded by an app's class loader, it finds and calls the
// test shell's methods from any thread, under -Xcheck:jni (skipped without a JDK).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/Programs.h"
#include "harness/TempDir.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEG_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEG_TEST_SANITIZED 1
#endif
#endif

TEST(JavaBridgeJvm, LibraryLoadedByAnAppClassLoaderCallsTheShellFromAnyThread) {
#ifdef VEG_TEST_SANITIZED
    GTEST_SKIP() << "a sanitized library cannot be loaded by a plain JVM";
#endif
    const std::string javac = vt::findJdkTool("javac"), java = vt::findJdkTool("java");
    if (javac.empty() || java.empty()) GTEST_SKIP() << "no JDK (javac and java) found";
    const std::string lib = std::string(VEG_BINARY_DIR) + "/libvegetable_test.so";
    if (!fs::exists(lib)) GTEST_SKIP() << lib << " was not built (no JDK when configured?)";

    const std::string classes = vt::makeTempDir("veg-jvm-");
    ASSERT_FALSE(classes.empty());
    std::string sources;
    for (const auto& entry :
         fs::recursive_directory_iterator(std::string(VEG_SOURCE_DIR) + "/jni/java"))
        if (entry.path().extension() == ".java") sources += " '" + entry.path().string() + "'";
    std::string out;
    ASSERT_EQ(vt::runCommand(javac + " -d '" + classes + "/app'" + sources, out), 0) << out;
    // Only the loader is on the class path: the shell's classes come from a class loader of
    // their own, as an app's do on a phone.
    const fs::path loader = "com/vornik/vegetable/AppLoader.class";
    fs::create_directories(fs::path(classes) / "boot" / loader.parent_path());
    fs::rename(fs::path(classes) / "app" / loader, fs::path(classes) / "boot" / loader);
    // -Xcheck:jni makes the VM police every JNI call the bridge makes.
    const int rc = vt::runCommand(java + " -Xcheck:jni -cp '" + classes +
                                      "/boot' com.vornik.vegetable.AppLoader '" + classes +
                                      "/app' com.vornik.vegetable.BridgeCheck '" + lib + "'",
                                  out);
    fs::remove_all(classes);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("BRIDGE OK"), std::string::npos) << out;
    EXPECT_EQ(out.find("WARNING in native method"), std::string::npos) << out;
    EXPECT_EQ(out.find("FATAL ERROR"), std::string::npos) << out;
}

}  // namespace
