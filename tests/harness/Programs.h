// Programs: how tests run programs outside the test process: the JDK's tools (for the tests
// that start a real JVM) and a command whose output and exit status they read.
#pragma once

#include <string>

namespace vt {

// The path of the JDK's `tool` (java, javac): $JAVA_HOME/bin first, then Debian's OpenJDK 17,
// then /usr/bin; "" when none is there, so the test can skip.
std::string findJdkTool(const char* tool);

// Runs `command` through the shell with its standard error joined to its output, which lands
// in `out`; returns its exit status, or -1 when it could not run or did not exit.
int runCommand(const std::string& command, std::string& out);

}  // namespace vt
