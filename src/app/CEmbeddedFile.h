#pragma once
// A file stored inside the application file: its name and where its bytes lie.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class CRunApp;
class CFile;

class CEmbeddedFile {
  public:
    explicit CEmbeddedFile(CRunApp* app) : runApp(app) {}

    // Reads one entry of the embedded-file table at the reader's position and skips its data.
    // `base` is the position of the reader's first byte in the application file. False when the
    // entry runs past the reader's end.
    [[nodiscard]] bool preLoad(CFile& reader, uint64_t base);
    // The file's bytes, viewed in the application file: exactly `length` bytes, or nothing when
    // they do not lie inside the file.
    std::optional<std::span<const uint8_t>> open();

    CRunApp* runApp;      // the owning application
    std::string path;     // the stored name, made relative
    uint64_t length = 0;  // data length in bytes
    uint64_t offset = 0;  // position of the data in the application file
};
