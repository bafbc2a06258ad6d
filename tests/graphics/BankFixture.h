#pragma once
// An application whose file holds one bank chunk, positioned at the chunk's data as the
// application loader leaves it.

#include <cstdint>
#include <vector>

#include "BankWriters.h"
#include "app/CRunApp.h"
#include "base/CFile.h"

struct BankFixture {
    BankFixture(int16_t chunkId, const std::vector<uint8_t>& data, bool unicode = false)
        : file(CFile::initWithNSData(bankwriters::chunk(chunkId, data))) {
        file.setUnicode(unicode);
        file.seek(8);
        app.file = &file;
        app.bUnicode = unicode;
    }
    CFile file;
    CRunApp app;
};
