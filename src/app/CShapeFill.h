#pragma once
// How a quick backdrop or a counter display is drawn as a shape: border, shape, and a fill of
// no colour, one colour, a gradient or a repeated image.

#include <cstdint>

class CFile;

class CShapeFill {
  public:
    // ocFillType values.
    static constexpr int16_t kFillNone = 0;
    static constexpr int16_t kFillSolid = 1;
    static constexpr int16_t kFillGradient = 2;
    static constexpr int16_t kFillImage = 3;
    // ocShape value of a line, whose record holds line flags instead of a fill.
    static constexpr int16_t kShapeLine = 1;

    int16_t ocBorderSize = 0;
    int32_t ocBorderColor = 0;
    int16_t ocShape = 0;
    int16_t ocFillType = 0;
    int16_t ocLineFlags = 0;
    int32_t ocColor1 = 0;
    int32_t ocColor2 = 0;
    int32_t ocGradientFlags = 0;  // 0: left to right; other: top to bottom

  protected:
    // The two records differ in their fills: a counter display keeps a solid fill as one colour
    // and has no image fill; a quick backdrop has an image fill and reads a solid fill as a
    // gradient of one colour.
    enum class Owner { CounterDisplay, QuickBackdrop };

    // Reads border, shape and fill at the reader's position. Answers the image handle of a
    // quick backdrop's image fill, 0 otherwise.
    int16_t loadShape(CFile& file, Owner owner);
};
