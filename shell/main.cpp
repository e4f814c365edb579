// Program entry: the command line, then the game.
#include <cstdio>

#include "shell/app.h"

int main(int argc, char** argv) {
    ShellOptions options;
    std::string error;
    // A parsing error exits with kExitBadArguments before anything starts. --help is checked
    // before --version, so help wins when both are given.
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "giftfall: %s (giftfall --help lists the options)\n", error.c_str());
        return kExitBadArguments;
    }
    if (options.help) {
        std::fputs(commandLineHelp().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", versionLine().c_str());
        return 0;
    }
    return runGame(options);
}
