#pragma once
// The rectangle calculator: measures the width and height a text takes in a given font when it
// is wrapped at words to a maximum width. It draws nothing and has no conditions.

#include <cstdint>
#include <memory>
#include <string>

#include "extensions/CRunExtension.h"
#include "graphics/CFontInfo.h"

class CRunCalcRect : public CRunExtension {
  public:
    static constexpr int32_t kDefaultMaxWidth = 1000000;

    static std::unique_ptr<CRunExtension> make();

    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // Action 0: style bits 0 bold, 1 italic, 2 underline.
    void SetFont(const std::string& name, int32_t height, int32_t style);
    void SetText(const std::string& newText) { text = newText; }
    // Action 2: a width of 0 or less keeps the one before.
    void SetMaxWidth(int32_t width);
    // Action 3: measures the text into calcWidth and calcHeight.
    void CalcRect();
    // The description of the font the text is measured in.
    CFontInfo fontInfo() const;

    std::string text;
    std::string fontName;
    int32_t fontHeight = 10;
    bool fontBold = false, fontItalic = false, fontUnderline = false;
    int32_t maxWidth = kDefaultMaxWidth;
    int32_t calcWidth = 0, calcHeight = 0;
};
