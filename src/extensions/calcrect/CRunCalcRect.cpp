/*
 * Actions store a text, a font description and a maximum width, and nothing is measured until
 * action 3 runs CalcRect. Expressions 0 and 1 then return the width and height of that last
 * measurement. They stay as they were when the text, font or width changes later, so action 3 has
 * to follow the changes it should take in.
 */
#include "extensions/calcrect/CRunCalcRect.h"

#include "extensions/CExtParams.h"
#include "graphics/CFont.h"
#include "graphics/TextDrawing.h"
#include "run/CRun.h"

std::unique_ptr<CRunExtension> CRunCalcRect::make() {
    return std::make_unique<CRunCalcRect>();
}

bool CRunCalcRect::createRunObject(CFile*, const CCreateObjectInfo&, int) {
    text.clear();
    fontName.clear();
    fontHeight = 10;
    fontBold = fontItalic = fontUnderline = false;
    maxWidth = kDefaultMaxWidth;
    calcWidth = calcHeight = 0;
    return true;
}

void CRunCalcRect::SetFont(const std::string& name, int32_t height, int32_t style) {
    fontName = name;
    fontHeight = height;
    fontBold = (style & 1) != 0;
    fontItalic = (style & 2) != 0;
    fontUnderline = (style & 4) != 0;
}

void CRunCalcRect::SetMaxWidth(int32_t width) {
    if (width > 0) maxWidth = width;
}

CFontInfo CRunCalcRect::fontInfo() const {
    CFontInfo info;
    info.lfFaceName = fontName;
    info.lfHeight = fontHeight;
    info.lfWeight = fontBold ? 600 : 400;
    info.lfItalic = fontItalic ? 1 : 0;
    info.lfUnderline = fontUnderline ? 1 : 0;
    return info;
}

void CRunCalcRect::CalcRect() {
    // The font is built afresh for each measurement and freed on return, so SetFont has no cached
    // font to drop.
    const std::unique_ptr<CFont> font = CFont::createFromFontInfo(fontInfo());
    const textdrawing::TextSize size = textdrawing::measureText(text, maxWidth, font.get());
    calcWidth = size.width;
    calcHeight = size.height;
}

void CRunCalcRect::action(int number, CActExtension& act) {
    switch (number) {
        case 0: {
            std::string name = act.getParamExpString(rh, 0);
            // The height goes into a local first because C++ leaves the evaluation order of call
            // arguments open, and the parameters are to be read in the order 0, 1, 2.
            const int32_t height = act.getParamExpression(rh, 1);
            SetFont(name, height, act.getParamExpression(rh, 2));
            break;
        }
        case 1:
            SetText(act.getParamExpString(rh, 0));
            break;
        case 2:
            SetMaxWidth(act.getParamExpression(rh, 0));
            break;
        case 3:
            CalcRect();
            break;
        default:
            break;
    }
}

CValue* CRunCalcRect::expression(int number) {
    if (!rh) return nullptr;
    if (number == 0) return &rh->getTempValue(calcWidth);
    if (number == 1) return &rh->getTempValue(calcHeight);
    return nullptr;
}
