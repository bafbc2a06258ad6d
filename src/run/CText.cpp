// The string object.
#include "run/CText.h"

#include <algorithm>

#include "app/CDefTexts.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "graphics/CFontBank.h"
#include "graphics/CRenderer.h"
#include "graphics/CTextSurface.h"
#include "run/CCreateObjectInfo.h"
#include "run/CRun.h"

namespace {

// The paragraph flags the text surface reads: centred, right, vertically centred, bottom,
// single line.
constexpr int16_t SURFACE_FLAGS = 0x2F;

// Gives the accessors below a string that outlives the call, since they return references and a
// temporary would dangle.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

CFontBank* fontBankOf(const CObject& ho) {
    CRun* rh = ho.hoAdRunHeader;
    return rh && rh->rhApp ? rh->rhApp->fontBank.get() : nullptr;
}

}  // namespace

CText::CText() = default;
CText::~CText() = default;

const CDefTexts* CText::texts() const {
    // The cast gives null for a definition of another kind as well, so callers need a single test.
    return hoCommon ? dynamic_cast<const CDefTexts*>(hoCommon->ocObject.get()) : nullptr;
}

const std::string& CText::paragraphText(int32_t i) const {
    const CDefTexts* def = texts();
    if (!def || i < 0 || static_cast<size_t>(i) >= def->otTexts.size()) return emptyText();
    return def->otTexts[static_cast<size_t>(i)].tsText;
}

const std::string& CText::shownText() const {
    return rsMini < 0 ? rsTextBuffer : paragraphText(rsMini);
}

void CText::initObject(CObjectCommon* oc, CCreateObjectInfo& cob) {
    const auto* def = oc ? dynamic_cast<const CDefTexts*>(oc->ocObject.get()) : nullptr;
    rsFlag = 0;
    rsBoxCx = hoImgWidth = def ? def->otCx : 0;
    rsBoxCy = hoImgHeight = def ? def->otCy : 0;
    // Only the paragraphs that were read count, whatever the definition claims.
    rsMaxi = def ? static_cast<int32_t>(def->otTexts.size()) : 0;
    const bool any = rsMaxi > 0;
    rsTextColor = any ? def->otTexts[0].tsColor : 0;
    rsHidden = static_cast<uint8_t>(cob.cobFlags & 0xFF);
    rsFont = -1;
    rsMini = 0;
    rsTextBuffer = any ? def->otTexts[0].tsText : std::string();
    textSurface = std::make_unique<CTextSurface>(rsBoxCx, rsBoxCy);
}

void CText::handle() {
    if (ros) ros->handle();
    if (roc && roc->rcChanged) {
        // When changed() set the flag, modif() has already run once and this is a second call on a
        // later tick. Clearing the flag first lets a request made during modif() last until the
        // tick after.
        roc->rcChanged = false;
        modif();
    }
}

void CText::modif() {
    if (ros) ros->modifRoutine();
}

void CText::display() {
    if (ros) ros->displayRoutine();
}

int16_t CText::fontHandle() const {
    // -1 means that setFont() has stored no handle, so the definition decides.
    if (rsFont != -1) return rsFont;
    const CDefTexts* def = texts();
    return def && !def->otTexts.empty() ? def->otTexts[0].tsFont : -1;
}

void CText::draw(CRenderer* renderer) {
    const CDefTexts* def = texts();
    if (!renderer || !textSurface || !def || def->otTexts.empty() || rsMaxi <= 0) return;
    CFontBank* bank = fontBankOf(*this);
    CFont* font = bank ? bank->getFontFromHandle(fontHandle()) : nullptr;
    const auto c = static_cast<uint32_t>(rsTextColor);
    // Swaps the lowest and third bytes and sets the top one to full: 0x00112233 becomes
    // 0xFF332211.
    const uint32_t rgb = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    const int16_t flags = static_cast<int16_t>(def->otTexts[0].tsFlags & SURFACE_FLAGS);
    textSurface->setText(shownText(), flags, static_cast<int32_t>(rgb), font);
    const int effect = ros ? ros->rsEffect : 0;
    const int param = ros ? ros->rsEffectParam : 0;
    textSurface->draw(*renderer, hoX, hoY, effect, param);
}

void CText::spriteDraw(CRenderer* renderer, CSprite*, CImageBank*, int, int) {
    draw(renderer);
}

void CText::destroyOrHide(CRun* rh) {
    if (rsHidden & HIDDEN_ON_DESTROY) {
        if (ros) {
            ros->obHide();
            ros->rsFlags &= static_cast<int16_t>(~CRSpr::RSFLAG_VISIBLE);
        }
        hoFlags |= HOF_NOCOLLISION;
        // Returning before HOF_DESTROYED is set keeps the hidden string off the destruction queue.
        return;
    }
    hoFlags |= HOF_DESTROYED;
    rh->destroy_Add(hoNumber);
}

bool CText::txtChange(int32_t n) {
    // With three paragraphs, 7 becomes 2 and -5 becomes -1; with none, rsMaxi - 1 is -1, so n ends
    // as -1 whatever was asked.
    n = std::min(std::max(n, -1), rsMaxi - 1);
    if (n == rsMini) return false;
    rsMini = n;
    // The paragraph is also copied to the free string, so a later txtChange(-1) shows this text
    // until txtSetString() replaces it.
    if (n >= 0) txtSetString(paragraphText(n));
    // Without ros there is no hidden flag to read, and the answer is true.
    return !(ros && (ros->rsFlags & CRSpr::RSFLAG_HIDDEN));
}

// Sets only the buffer: while rsMini is 0 or more the paragraph stays the shown text, so showing
// the new one also takes txtChange(-1).
void CText::txtSetString(const std::string& text) {
    rsTextBuffer = text;
}

std::optional<CFontInfo> CText::getFont() const {
    CFontBank* bank = fontBankOf(*this);
    const int16_t handle = fontHandle();
    if (!bank || handle == -1) return std::nullopt;
    return bank->getFontInfoFromHandle(handle);
}

void CText::setFont(const CFontInfo& font, const CRect& box) {
    CFontBank* bank = fontBankOf(*this);
    if (bank) rsFont = bank->addFont(font);
    // An all-zero box keeps the current size. Otherwise right and bottom are taken as width and
    // height, while left and top count only in this test.
    if (box.left != 0 || box.top != 0 || box.right != 0 || box.bottom != 0) {
        rsBoxCx = hoImgWidth = box.right;
        rsBoxCy = hoImgHeight = box.bottom;
    }
    changed();
}

void CText::setFontColor(int32_t color) {
    rsTextColor = color;
    changed();
}

void CText::changed() {
    modif();
    if (roc) roc->rcChanged = true;
}
