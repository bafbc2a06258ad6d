/*
 * Reads a table of offsets and then the text at each one. The reads go through a sub-reader whose
 * position 0 is the record's start, so a stored offset can be passed straight to seek.
 */
#include "app/CDefTexts.h"

#include "base/CFile.h"
#include "base/Log.h"
#include "base/SubReader.h"

bool CDefTexts::load(CFile& file) {
    // The text offsets count from the start of this record.
    CFile record = subReaderFrom(file, file.getFilePointer());
    record.skipBytes(4);
    otCx = record.readAInt();
    otCy = record.readAInt();
    otNumberOfText = record.readAInt();
    // Each offset takes 4 bytes, so 40 remaining bytes allow at most 10 texts; the test comes
    // before the vector is sized by the count.
    if (otNumberOfText < 0 || static_cast<uint64_t>(otNumberOfText) > record.remaining() / 4) {
        LOG_ERROR("Texts record: %d texts do not fit in %llu bytes", otNumberOfText,
                  static_cast<unsigned long long>(record.length()));
        return false;
    }
    std::vector<int32_t> offsets(static_cast<size_t>(otNumberOfText));
    // The whole table is read first, since the seeks below move the reader away from it.
    for (int32_t& offset : offsets) offset = record.readAInt();
    otTexts.assign(offsets.size(), CDefText());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] < 0 || static_cast<uint64_t>(offsets[i]) >= record.length()) {
            LOG_ERROR("Texts record: text %zu at offset %d leaves the definition", i, offsets[i]);
            return false;
        }
        record.seek(static_cast<uint64_t>(offsets[i]));
        otTexts[i].load(record);
    }
    if (record.hasError()) {
        LOG_ERROR("Texts record: a text reads past the end of the definition");
        return false;
    }
    return true;
}

void CDefTexts::enumElements(IEnum* imageBank, IEnum* fontBank) {
    for (CDefText& text : otTexts) text.enumElements(imageBank, fontBank);
}
