/*
 * Hands the last argument to the app as its path; exits 2 without arguments, 1 when loading fails.
 */
#include <cstdio>

#include "app/CRunApp.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: player [options] [GAME]\n");
        return 2;
    }
    CRunApp app;
    app.initWithPath(argv[argc - 1]);
    return app.load() ? 0 : 1;
}
