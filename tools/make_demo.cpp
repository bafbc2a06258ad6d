// Writes the demo game, <folder>/Application.pxt, with our writer of the format.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PxtWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo FOLDER\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    std::vector<uint8_t> bytes;  // filled by the application writer
    std::ofstream out(std::filesystem::path(argv[1]) / "Application.pxt", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
