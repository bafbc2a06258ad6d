/*
 * Finds where a chunk's data ends by looking back at the header before the reader's position, then
 * copies out a reader limited to that range. Neither step moves the caller's reader.
 */
#include "graphics/BankChunk.h"

namespace bankchunk {

uint64_t dataEnd(const CFile& file, int16_t chunkId) {
    const uint64_t pos = file.getFilePointer();
    const uint64_t length = file.length();
    if (pos < 8 || pos > length) return length;
    auto bytes = file.bytes();
    auto at = [&](uint64_t i) { return static_cast<uint32_t>(bytes[static_cast<size_t>(i)]); };
    const uint64_t h = pos - 8;
    const auto id = static_cast<int16_t>(at(h) | (at(h + 1) << 8));
    const auto size =
        static_cast<int32_t>(at(h + 4) | (at(h + 5) << 8) | (at(h + 6) << 16) | (at(h + 7) << 24));
    // The header counts only if its id matches and its size fits in what is left: at position 108
    // of 200, size 50 gives 158, while size 100 falls back to 200.
    if (id != chunkId || size < 0 || static_cast<uint64_t>(size) > length - pos) return length;
    return pos + static_cast<uint64_t>(size);
}

CFile subReader(const CFile& file, uint64_t end) {
    const uint64_t pos = file.getFilePointer();
    if (end > file.length()) end = file.length();
    CFile sub;
    if (pos < end) sub = CFile::initWithBytes(file.bytes().data() + pos, end - pos);
    sub.setUnicode(file.isUnicode());
    return sub;
}

}  // namespace bankchunk
