/*
 * Looks for a JDK tool by testing a short list of paths in order, and runs shell commands through
 * a pipe, reading their output to its end before collecting the exit status.
 */
#include "harness/Programs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vt {

std::string findJdkTool(const char* tool) {
    std::vector<std::string> candidates;
    if (const char* home = std::getenv("JAVA_HOME"))
        candidates.push_back(std::string(home) + "/bin/" + tool);
    candidates.push_back(std::string("/usr/lib/jvm/java-17-openjdk-amd64/bin/") + tool);
    candidates.push_back(std::string("/usr/bin/") + tool);
    for (const std::string& c : candidates)
        if (::access(c.c_str(), X_OK) == 0) return c;
    return "";
}

int runCommand(const std::string& command, std::string& out) {
    out.clear();
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    // A shell ended by a signal has no exit code, hence -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vt
