/*
 * Reads little-endian integers, fixed-point numbers and text through a cursor over a read-only
 * byte range. The init functions set pData and maxLength and, where the object owns its bytes,
 * keep the owner in data; the reads then move pointer. Fixed-size reads past the end set error,
 * give zeros for the missing bytes and still advance by the full size, so pointer may lie beyond
 * maxLength. Since the reads leave error set, a caller can check it once after a series of them.
 * bUnicode selects 16-bit or Windows-1252 text.
 */
#include "base/CFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "base/TextEncoding.h"

namespace {

// Owns the mapping and its descriptor together; both go when the last shared owner does.
struct Mapping {
    void* address = nullptr;
    size_t size = 0;
    int fd = -1;
    ~Mapping() {
        if (address) munmap(address, size);
        if (fd >= 0) ::close(fd);
    }
};

// Stops at the largest value instead of wrapping: 10 plus 2^64 - 4 would otherwise become 6, back
// inside the data.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

}  // namespace

CFile CFile::initWithMemoryMappedFile(const std::string& path) {
    CFile file;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return file;
    struct stat st {};
    // mmap refuses a length of zero, so an empty file, like a folder or a failed mapping, ends as
    // an empty CFile with the descriptor closed.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* address =
            mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (address != MAP_FAILED) {
            auto mapping = std::make_shared<Mapping>();
            mapping->address = address;
            mapping->size = static_cast<size_t>(st.st_size);
            mapping->fd = fd;
            file.pData = static_cast<const uint8_t*>(address);
            file.maxLength = mapping->size;
            // Borrowed from the mapping, which closes it; copyAt reads through it.
            file.descriptor = fd;
            file.data = std::move(mapping);
            return file;
        }
    }
    ::close(fd);
    return file;
}

CFile CFile::initWithPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return initWithNSData(std::move(bytes));
}

CFile CFile::initWithNSData(std::vector<uint8_t> bytes) {
    CFile file;
    auto owned = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    // Taken after the move, from the vector that data keeps alive.
    file.pData = owned->data();
    file.maxLength = owned->size();
    file.data = std::move(owned);
    return file;
}

CFile CFile::initWithNSDataNoRelease(std::span<const uint8_t> bytes) {
    return initWithBytes(bytes.data(), bytes.size());
}

// Borrows the bytes without an owner in data, so the caller must keep them alive while this reader
// or its views are in use. A null pointer counts as empty whatever the length.
CFile CFile::initWithBytes(const uint8_t* bytes, uint64_t length) {
    CFile file;
    file.pData = bytes;
    file.maxLength = bytes ? length : 0;
    return file;
}

// Copies without touching pointer or error and returns the count, which may be less than asked. A
// mapped file goes through pread, because touching a mapped page past the end of a shrunken file
// raises SIGBUS, while pread just returns less.
uint64_t CFile::copyAt(uint64_t pos, std::span<uint8_t> out) const {
    if (pos >= maxLength) return 0;
    const auto n = static_cast<size_t>(std::min<uint64_t>(out.size(), maxLength - pos));
    if (n == 0) return 0;
    if (descriptor < 0) {
        std::memcpy(out.data(), pData + pos, n);
        return n;
    }
    size_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(descriptor, out.data() + done, n - done, static_cast<off_t>(pos + done));
        // Zero means end of file and does not set errno, so errno counts only after a negative
        // result; an interrupted call is repeated.
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got == 0 || errno != EINTR) {
            break;  // the file shrank under its mapping, or cannot be read: what was read
        }
    }
    return done;
}

// The new reader borrows buffer, which must outlive it, and is only as long as the bytes really
// copied.
CFile CFile::copyReader(uint64_t pos, std::span<uint8_t> buffer) const {
    CFile copy = initWithBytes(buffer.data(), copyAt(pos, buffer));
    copy.bUnicode = bUnicode;
    return copy;
}

// A position equal to maxLength is a valid end; one beyond it is kept, not clamped, and sets
// error.
void CFile::seek(uint64_t pos) {
    pointer = pos;
    if (pointer > maxLength) error = true;
}

void CFile::skipBytes(uint64_t n) {
    seek(saturatingAdd(pointer, n));
}

void CFile::skipBack(uint64_t n) {
    if (n > pointer) {
        error = true;
        pointer = 0;
    } else {
        pointer -= n;
    }
}

// Moves up to the next multiple of 8: 13 goes to 16, and 16 stays.
void CFile::adjustTo8() {
    if (pointer & 7) seek(saturatingAdd(pointer, 8 - (pointer & 7)));
}

// Sets error on failure but leaves pointer alone; moving past the missing bytes is up to the
// caller.
bool CFile::canRead(uint64_t n) {
    if (remaining() >= n) return true;
    error = true;
    return false;
}

int CFile::readUnsignedByte() {
    if (!canRead(1)) {
        pointer = saturatingAdd(pointer, 1);
        return 0;
    }
    return pData[pointer++];
}

uint8_t CFile::readAByte() {
    return static_cast<uint8_t>(readUnsignedByte());
}
int8_t CFile::readAChar() {
    return static_cast<int8_t>(readUnsignedByte());
}

uint16_t CFile::readAUnichar() {
    // Two statements fix the order of the reads, which a single expression would leave open. Bytes
    // 34 12 give 0x1234.
    const uint16_t lo = static_cast<uint16_t>(readUnsignedByte());
    const uint16_t hi = static_cast<uint16_t>(readUnsignedByte());
    return static_cast<uint16_t>(lo | (hi << 8));
}

int16_t CFile::readAShort() {
    return static_cast<int16_t>(readAUnichar());
}

int32_t CFile::readAInt() {
    uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8)
        v |= static_cast<uint32_t>(readUnsignedByte()) << shift;
    return static_cast<int32_t>(v);
}

// Red ends up in the lowest byte: 10 20 30 00 gives 0x302010. The fourth byte is read only to
// reach the next field.
int32_t CFile::readAColor() {
    const int32_t r = readUnsignedByte();
    const int32_t g = readUnsignedByte();
    const int32_t b = readUnsignedByte();
    readUnsignedByte();
    return r | (g << 8) | (b << 16);
}

// Signed 16.16 fixed point: the integer 98304 gives 1.5.
float CFile::readAFloat() {
    return static_cast<float>(static_cast<double>(readAInt()) / 65536.0);
}

// Signed 32.32 fixed point: the integer 6442450944 gives 1.5. Values needing more than 53
// significant bits are rounded.
double CFile::readADouble() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 8)
        v |= static_cast<uint64_t>(readUnsignedByte()) << shift;
    return static_cast<double>(static_cast<int64_t>(v)) / 4294967296.0;
}

// buffer must hold n bytes, as all are written: with n 8 and 3 bytes left, 3 are copied and 5
// zeroed.
void CFile::readACharBuffer(uint8_t* buffer, uint64_t n) {
    const uint64_t available = std::min(n, remaining());
    if (available) std::memcpy(buffer, pData + pointer, available);
    if (available < n) {
        std::memset(buffer + available, 0, n - available);
        error = true;
    }
    pointer = saturatingAdd(pointer, n);
}

// Looks ahead without moving pointer. The view points into the data itself and is empty, not
// shortened, when fewer than n bytes are left.
std::span<const uint8_t> CFile::getSubData(uint64_t n) {
    if (!canRead(n)) return {};
    return {pData + pointer, static_cast<size_t>(n)};
}

std::span<const uint8_t> CFile::readNSData(uint64_t n) {
    auto view = getSubData(n);
    pointer = saturatingAdd(pointer, n);
    return view;
}

// Reads a fixed field of n characters, 2n bytes in Unicode. The text stops at the first zero, but
// the whole field is consumed so that the next read starts behind it.
std::string CFile::readAStringWithSize(uint64_t n) {
    if (bUnicode) {
        std::vector<uint16_t> units;
        // Bounded by the data left, so that a huge n does not reserve memory for units that cannot
        // be there.
        units.reserve(std::min<uint64_t>(n, remaining() / 2 + 1));
        bool ended = false;
        for (uint64_t i = 0; i < n; ++i) {
            if (!canRead(2)) {  // the rest of the field is outside the data
                skipBytes(2 * (n - i));
                break;
            }
            const uint16_t u = readAUnichar();
            if (u == 0) ended = true;
            if (!ended) units.push_back(u);
        }
        return text::fromUtf16(units);
    }
    const uint64_t available = std::min(n, remaining());
    if (available < n) error = true;
    std::span<const uint8_t> field;
    if (available) field = {pData + pointer, static_cast<size_t>(available)};
    size_t len = 0;
    while (len < field.size() && field[len] != 0) ++len;
    pointer = saturatingAdd(pointer, n);
    return text::fromWindows1252(field.first(len));
}

std::string CFile::readAString() {
    if (bUnicode) {
        std::vector<uint16_t> units;
        for (;;) {
            if (!canRead(2)) {
                // Drops a lone last byte; max keeps a pointer already beyond the end from moving
                // back.
                pointer = std::max(pointer, maxLength);
                break;
            }
            const uint16_t u = readAUnichar();
            if (u == 0) break;
            units.push_back(u);
        }
        return text::fromUtf16(units);
    }
    const uint64_t start = pointer;
    while (pointer < maxLength && pData[pointer] != 0) ++pointer;
    const uint64_t end = pointer;
    if (pointer < maxLength)
        ++pointer;  // the terminator
    else
        error = true;
    // Also covers a start beyond the data, before an address is formed from it.
    if (end <= start) return {};
    return text::fromWindows1252({pData + start, static_cast<size_t>(end - start)});
}

// Reads up to a CR, an LF or, in 8-bit text only, a zero. Running out of data ends the last line
// without setting error, unlike in readAString.
std::string CFile::readAStringEOL() {
    auto isEnd = [](uint32_t c) { return c == 10 || c == 13; };
    const uint64_t unit = bUnicode ? 2 : 1;
    auto readUnit = [&]() -> uint32_t { return bUnicode ? readAUnichar() : readAByte(); };

    std::vector<uint16_t> units;
    std::string bytes8;
    uint32_t last = 0;
    bool ended = false;
    while (remaining() >= unit) {
        const uint32_t c = readUnit();
        if (isEnd(c) || (!bUnicode && c == 0)) {
            last = c;
            ended = true;
            break;
        }
        if (bUnicode)
            units.push_back(static_cast<uint16_t>(c));
        else
            bytes8.push_back(static_cast<char>(c));
    }
    if (!ended && remaining() > 0) pointer = maxLength;  // a half unit at the end
    if (ended && isEnd(last) && remaining() >= unit) {
        const uint32_t next = readUnit();
        // CR LF or LF CR is one line end; any other unit is put back. "a\r\nb" gives "a", "b",
        // while "a\n\nb" gives "a", "", "b".
        if (!(isEnd(next) && next != last)) pointer -= unit;
    }
    if (bUnicode) return text::fromUtf16(units);
    return text::fromWindows1252({reinterpret_cast<const uint8_t*>(bytes8.data()), bytes8.size()});
}
