// vegetable: the desktop launcher. See --help for the options.
#include <iostream>

#include "Launcher.h"

int main(int argc, char** argv) {
    return launcherMain(argc, argv, std::cout, std::cerr);
}
