#pragma once
// Linked GL ES programs kept on disk between runs: a later start loads a program's binary
// instead of compiling its sources, which on a software rasteriser spends tens of milliseconds
// in the shading-language compiler. Anything that does not match exactly (another driver,
// another source, a damaged file) is a miss, and the program is compiled as before.

#include <cstdint>
#include <filesystem>
#include <string>

class ProgramBinaryCache {
  public:
    // Entries live in the folder, made when the first entry is stored; an empty folder keeps
    // no cache.
    explicit ProgramBinaryCache(std::filesystem::path folder);

    // The text that identifies a program: the driver that links it and both sources.
    static std::string keyFor(const std::string& vertexSource, const std::string& fragmentSource);

    // Gives the program the stored binary for the key; true when it is then linked.
    bool load(uint32_t program, const std::string& key) const;
    // Stores the linked program's binary under the key; a failure only costs the next start
    // its compile.
    void store(uint32_t program, const std::string& key) const;

  private:
    std::filesystem::path entryPath(const std::string& key) const;

    std::filesystem::path folder;
};
