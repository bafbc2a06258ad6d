#pragma once
// Our writer of the application file format, for test fixtures, fuzz seeds and the demo game.
// It grows record by record as the loaders are built.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A little-endian byte buffer with the encodings of the application file.
class ByteWriter {
  public:
    explicit ByteWriter(bool unicode = false) : unicode(unicode) {}

    void u8(uint8_t v) { bytes.push_back(v); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i64(int64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    }
    void raw(const void* data, size_t n) {
        auto p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void raw(const std::vector<uint8_t>& data) {
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    void zeros(size_t n) { bytes.resize(bytes.size() + n, 0); }
    // 16.16 and 32.32 fixed point.
    void fixed16(double v) { i32(static_cast<int32_t>(v * 65536.0)); }
    void fixed32(double v) { i64(static_cast<int64_t>(v * 4294967296.0)); }
    void colour(uint8_t r, uint8_t g, uint8_t b) { u8(r), u8(g), u8(b), u8(0); }
    // A zero-terminated string in the writer's mode (UTF-8 in, Windows-1252 for Latin-1
    // text or UTF-16 out).
    void string(std::string_view utf8);
    // A fixed field of n characters, zero-padded (text longer than n is cut).
    void fixedString(std::string_view utf8, size_t n);

    size_t size() const { return bytes.size(); }
    // Overwrites a 32-bit value written earlier (for sizes known only afterwards).
    void patchI32(size_t at, int32_t v);

    bool unicode;
    std::vector<uint8_t> bytes;
};

// The application header's fields (colour as 0x00BBGGRR; score and lives as stored, complemented).
struct PxtAppHeader {
    int16_t gaFlags = 0;
    int16_t gaNewFlags = 0;
    int16_t gaMode = 0;
    int16_t gaOtherFlags = 0;
    int16_t widthSetting = 640;
    int16_t heightSetting = 480;
    int32_t gaScoreInit = ~0;
    int32_t gaLivesInit = ~3;
    uint32_t gaBorderColour = 0;
    std::optional<int32_t> gaNbFrames;  // unset: the number of frames added
    int32_t gaFrameRate = 60;
};

// The second header's fields.
struct PxtAppHeader2 {
    uint32_t hdr2Options = 0;
    int16_t orientation = 0;
    int16_t viewMode = 0;
    uint16_t hdr2Options2 = 0;
};

// Writes a whole application file: the magic and version, then the chunks in this order: the
// application header, the name, the second header, the editor and target paths, the frame-handle
// table, the global values and strings, the embedded files, the chunks added with chunk() in
// call order, the frames, and the end chunk. Records left unset are not written.
class PxtWriter {
  public:
    explicit PxtWriter(bool unicode = false) : unicode(unicode) {}

    // A frame chunk holding the given inner chunks; the inner end chunk is added.
    void addFrame(std::vector<uint8_t> innerChunks) { frames.push_back(std::move(innerChunks)); }
    // Any further chunk (banks, object directory, ...), written before the frames.
    void chunk(int16_t id, std::vector<uint8_t> data) {
        extraChunks.push_back({id, std::move(data)});
    }
    void embedFile(std::string name, std::vector<uint8_t> data) {
        embeddedFiles.push_back({std::move(name), std::move(data)});
    }

    std::vector<uint8_t> build() const;
    bool writeTo(const std::filesystem::path& path) const;

    // The 16-byte start of the file: magic, version, sub-version, build, reserved.
    std::vector<uint8_t> prologue() const;
    // One chunk: header (id, flags 0, size) and data.
    static std::vector<uint8_t> chunkBytes(int16_t id, const std::vector<uint8_t>& data);
    // The data of records, in the writer's string width.
    std::vector<uint8_t> appHeaderData() const;
    std::vector<uint8_t> appHeader2Data() const;
    std::vector<uint8_t> stringData(std::string_view utf8) const;

    bool unicode;
    uint16_t version = 0x0302;
    std::optional<PxtAppHeader> header = PxtAppHeader{};
    std::optional<PxtAppHeader2> header2;
    std::optional<std::string> appName;
    std::optional<std::string> editorPath;
    std::optional<std::string> targetPath;
    std::vector<int16_t> frameHandles;
    std::vector<int32_t> globalValues;
    std::vector<std::string> globalStrings;

    struct EmbeddedFile {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::vector<EmbeddedFile> embeddedFiles;

  private:
    struct Chunk {
        int16_t id;
        std::vector<uint8_t> data;
    };
    std::vector<Chunk> extraChunks;
    std::vector<std::vector<uint8_t>> frames;
};
