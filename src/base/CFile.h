#pragma once
// The one binary reader of the player: little-endian numbers, fixed-point numbers, colours,
// strings in 8-bit Windows-1252 or 16-bit UTF-16 mode, and LOGFONT records.
//
// A reader never reads outside its data: a read that would pass the end yields zeros (or an
// empty string), moves the position as a full read would, and sets the sticky error flag.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CFile {
  public:
    CFile() = default;  // an empty reader: every read fails
    CFile(CFile&&) noexcept = default;
    CFile& operator=(CFile&&) noexcept = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // The whole file, mapped into memory (never copied). A file that cannot be opened or
    // mapped gives an empty reader (`hasData()` false).
    static CFile initWithMemoryMappedFile(const std::string& path);
    // The whole file, read into memory.
    static CFile initWithPath(const std::string& path);
    // Keeps the bytes and reads through them.
    static CFile initWithNSData(std::vector<uint8_t> data);
    // Reads borrowed bytes in place; the caller keeps them alive.
    static CFile initWithNSDataNoRelease(std::span<const uint8_t> data);
    static CFile initWithBytes(const uint8_t* bytes, uint64_t length);

    bool hasData() const { return pData != nullptr && maxLength > 0; }
    std::span<const uint8_t> bytes() const { return {pData, static_cast<size_t>(maxLength)}; }
    uint64_t length() const { return maxLength; }

    // Sticky: set by any read or seek past the end, cleared only by clearError().
    bool hasError() const { return error; }
    void clearError() { error = false; }

    void setUnicode(bool unicode) { bUnicode = unicode; }
    bool isUnicode() const { return bUnicode; }

    // Position.
    uint64_t getFilePointer() const { return pointer; }
    void seek(uint64_t pos);
    void skipBytes(uint64_t n);
    void skipBack(uint64_t n);
    void adjustTo8();
    bool IsEOF() const { return pointer >= maxLength; }
    // Bytes left after the position (0 past the end).
    uint64_t remaining() const { return pointer < maxLength ? maxLength - pointer : 0; }

    // Numbers.
    int readUnsignedByte();
    uint8_t readAByte();
    int8_t readAChar();
    int16_t readAShort();
    uint16_t readAUnichar();
    int32_t readAInt();
    uint32_t readAUInt() { return static_cast<uint32_t>(readAInt()); }
    int32_t readAColor();  // 0x00BBGGRR; the fourth byte is dropped
    float readAFloat();    // 16.16 fixed point
    double readADouble();  // 32.32 fixed point

    // Blocks. A short read fills the rest with zeros.
    void readACharBuffer(uint8_t* buffer, uint64_t n);
    // Copies the bytes at `pos` into `out` without moving the position or touching the error
    // flag; answers how many were copied (fewer at the end of the data). A mapped file is
    // read through its descriptor, so the pages of the mapping stay untouched: a walk over
    // headers scattered through a large file does not make the whole file resident.
    uint64_t copyAt(uint64_t pos, std::span<uint8_t> out) const;
    // A reader over the bytes copyAt puts in `buffer` (the caller keeps the buffer alive),
    // with this reader's string width.
    CFile copyReader(uint64_t pos, std::span<uint8_t> buffer) const;
    // Views of the next n bytes (no copy): readNSData moves past them, getSubData does not.
    // Empty (and the error flag set) when fewer than n bytes remain.
    std::span<const uint8_t> readNSData(uint64_t n);
    std::span<const uint8_t> getSubData(uint64_t n);

    // Strings, returned as UTF-8.
    std::string readAStringWithSize(uint64_t n);
    std::string readAString();
    std::string readAStringEOL();

  private:
    // True when n bytes can be read at the position; otherwise sets the error flag.
    bool canRead(uint64_t n);

    std::shared_ptr<const void> data;  // keeps owned bytes or a mapping alive; null when borrowed
    const uint8_t* pData = nullptr;
    int descriptor = -1;  // of a mapped file, kept open by its mapping; -1 otherwise
    uint64_t pointer = 0;
    uint64_t maxLength = 0;
    bool bUnicode = false;
    bool error = false;
};
