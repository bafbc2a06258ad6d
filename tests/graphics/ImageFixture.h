#pragma once
// An image read from one record made by the bank writer; the reader stays alive with it so
// that the pixels can be decoded again.

#include <vector>

#include "BankWriters.h"
#include "base/CFile.h"
#include "graphics/CImage.h"

struct RecordImage {
    explicit RecordImage(const bankwriters::ImageRecord& record)
        : file(CFile::initWithNSData(bankwriters::imageRecordBytes(record))) {}
    bool load() { return image.load(file); }
    bool preload() { return image.preload(file); }
    CFile file;
    CImage image;
};
