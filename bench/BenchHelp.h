// BenchHelp: how every benchmark answers --help (or -h): it prints its options on stdout and
// the program ends with 0, before it does any work.
#pragma once

#include <cstdio>
#include <cstring>

// True (after printing `usage`) when the command line asks for help.
inline bool answerHelp(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}
