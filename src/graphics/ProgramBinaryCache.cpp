#include "graphics/ProgramBinaryCache.h"

#include <GLES3/gl3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "base/Log.h"

namespace {

// An entry: the magic, the key's length and the key (so that a hash collision is a miss), the
// binary's format, then the binary itself. Numbers are 32-bit, in the machine's order: the
// entry is only ever read back by the same build on the same machine.
constexpr char kMagic[8] = {'P', 'G', 'M', 'B', 'I', 'N', '0', '1'};
// Larger entries are not ours: a linked program takes a few kilobytes.
constexpr size_t kMaxEntryBytes = 16u << 20;

void appendWord(std::string& out, uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool readWord(const std::string& in, size_t& at, uint32_t& value) {
    if (in.size() - at < sizeof value) return false;
    std::copy_n(in.data() + at, sizeof value, reinterpret_cast<char*>(&value));
    at += sizeof value;
    return true;
}

std::string glText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// FNV-1a: a file name for the key.
uint64_t hashOf(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

ProgramBinaryCache::ProgramBinaryCache(std::filesystem::path folder) : folder(std::move(folder)) {}

std::string ProgramBinaryCache::keyFor(const std::string& vertexSource,
                                       const std::string& fragmentSource) {
    // Each part goes in with its length, so that no two different sets give the same key.
    std::string key;
    for (const std::string& part : {glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION),
                                    vertexSource, fragmentSource}) {
        appendWord(key, static_cast<uint32_t>(part.size()));
        key.append(part);
    }
    return key;
}

std::filesystem::path ProgramBinaryCache::entryPath(const std::string& key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(hashOf(key)));
    return folder / name;
}

bool ProgramBinaryCache::load(uint32_t program, const std::string& key) const {
    if (folder.empty()) return false;
    const std::filesystem::path path = entryPath(key);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxEntryBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string entry;
    entry.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (entry.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) return false;
    size_t at = sizeof kMagic;
    uint32_t keyLength = 0, format = 0;
    if (!readWord(entry, at, keyLength) || entry.size() - at < keyLength ||
        entry.compare(at, keyLength, key) != 0)
        return false;
    at += keyLength;
    if (!readWord(entry, at, format) || at == entry.size()) return false;
    glProgramBinary(program, format, entry.data() + at, static_cast<GLsizei>(entry.size() - at));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void ProgramBinaryCache::store(uint32_t program, const std::string& key) const {
    if (folder.empty()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<size_t>(length) > kMaxEntryBytes) return;
    std::vector<char> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;

    std::string entry(kMagic, sizeof kMagic);
    appendWord(entry, static_cast<uint32_t>(key.size()));
    entry += key;
    appendWord(entry, format);
    entry.append(binary.data(), static_cast<size_t>(written));

    // Written beside the entry and renamed over it, so that a player starting at the same
    // time reads either the whole entry or none.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = entryPath(key);
    std::filesystem::path partial = path;
    partial += '.';
    partial += std::to_string(getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
        if (!out.flush()) {
            LOG_DEBUG("Cannot keep the program binary in %s", partial.c_str());
            out.close();
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::filesystem::rename(partial, path, error);
    if (error) std::filesystem::remove(partial, error);
}
