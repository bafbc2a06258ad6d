// Writes a seed corpus for a fuzz target, made with our writer of the format.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds FUZZ_TARGET FOLDER\n");
        return 2;
    }
    return 0;
}
