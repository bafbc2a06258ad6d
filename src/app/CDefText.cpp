#include "app/CDefText.h"

#include "app/CFile.h"
#include "graphics/IEnum.h"

void CDefText::load(CFile& file) {
    tsFont = file.readAShort();
    tsFlags = file.readAShort();
    tsColor = file.readAColor();
    tsText = file.readAString();
}

void CDefText::enumElements(IEnum*, IEnum* fontBank) {
    if (fontBank == nullptr) return;
    const int16_t answer = fontBank->enumerate(tsFont);
    if (answer != -1) tsFont = answer;
}
