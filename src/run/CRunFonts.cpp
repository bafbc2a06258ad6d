// The font and text colour services of the run: every object kind that shows text answers
// through its own overrides of CObject's font calls; the others get the defaults.

#include "run/CRun.h"

CFontInfo CRun::getObjectFont(const CObject* object) {
    if (!object) return CFontInfo{};
    return object->getFont().value_or(CFontInfo{});
}

void CRun::setObjectFont(CObject* object, const CFontInfo& font, const CRect& box) {
    if (object) object->setFont(font, box);
}

int32_t CRun::getObjectTextColor(const CObject* object) {
    return object ? object->getFontColor() : 0;
}

void CRun::setObjectTextColor(CObject* object, int32_t color) {
    if (object) object->setFontColor(color);
}
