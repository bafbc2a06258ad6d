#pragma once
// Readers limited to one record of a larger reader's data, so that a record's own offsets and
// counts can never take a read outside it.

#include <cstdint>

#include "base/CFile.h"

// True when [start, start + length) lies inside data of `total` bytes (no wrap-around).
inline bool rangeFits(uint64_t start, uint64_t length, uint64_t total) {
    return start <= total && length <= total - start;
}

// A reader over [start, start + length) of the file's bytes, in the same string mode, at
// position 0. An empty reader when the range leaves the data.
inline CFile subReader(const CFile& file, uint64_t start, uint64_t length) {
    if (!rangeFits(start, length, file.length())) return CFile();
    CFile sub = CFile::initWithBytes(file.bytes().data() + start, length);
    sub.setUnicode(file.isUnicode());
    return sub;
}

// A reader over the file's bytes from `start` to the end of its data.
inline CFile subReaderFrom(const CFile& file, uint64_t start) {
    if (start > file.length()) return CFile();
    return subReader(file, start, file.length() - start);
}
