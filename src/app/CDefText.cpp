#include "app/CDefText.h"

#include "base/CFile.h"
#include "app/EnumHandle.h"

void CDefText::load(CFile& file) {
    tsFont = file.readAShort();
    tsFlags = file.readAShort();
    tsColor = file.readAColor();
    tsText = file.readAString();
}

void CDefText::enumElements(IEnum*, IEnum* fontBank) { enumHandle(fontBank, tsFont); }
