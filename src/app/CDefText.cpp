/*
 * Reads one text record in stored order and marks its font; the image bank is unused.
 */
#include "app/CDefText.h"

#include "app/EnumHandle.h"
#include "base/CFile.h"

void CDefText::load(CFile& file) {
    tsFont = file.readAShort();
    tsFlags = file.readAShort();
    tsColor = file.readAColor();
    tsText = file.readAString();
}

void CDefText::enumElements(IEnum*, IEnum* fontBank) {
    enumHandle(fontBank, tsFont);
}
