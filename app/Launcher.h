// Launcher: runs the game as the command line says: picks the backend, sets the folders and
// the seed, plays the host's part (DesktopShell), launches the game, runs the frames, writes
// the screenshot and the stats line. main() is parse + runLauncher; tests call it too.
#pragma once

#include <iosfwd>

#include "CommandLine.h"

// The process exit code: 0 when the run ended normally, 1 when it could not start.
int runLauncher(LaunchOptions options, std::ostream& out);
// The whole program: argv in, exit code out (2 for a bad command line).
int launcherMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
