#pragma once
// The counter object: one number, integer or double, kept between a minimum and a maximum and
// shown as digits, a bar, one image picked by the value, or text. Once it holds a double it
// never returns to integers.

#include <cstdint>

#include "events/CValue.h"
#include "run/CCounterBase.h"

class CCounter : public CCounterBase {
  public:
    void initObject(CObjectCommon* oc, CCreateObjectInfo& cob) override;
    void handle() override;
    void getZoneInfos() override;
    void draw(CRenderer* renderer) override;
    void updateCachedData();

    // A double value makes the counter a double counter; a double counter makes v a double.
    void cpt_ToFloat(CValue& v);
    // Clamps v to the limits and stores it when it differs (the maximum wins when the limits
    // cross); a store marks the counter changed and refreshes it.
    void cpt_Change(const CValue& v);
    // Value + v (or - v) through cpt_Change, after cpt_ToFloat of v.
    void cpt_Add(const CValue& v);
    void cpt_Sub(const CValue& v);
    // New limits (integer and double of the argument); the value is clamped to them.
    void cpt_SetMin(const CValue& v);
    void cpt_SetMax(const CValue& v);
    void cpt_SetColor1(int32_t colour);
    void cpt_SetColor2(int32_t colour);
    const CValue& cpt_GetValue() const { return rsValue; }
    // The double limits for a double counter, else the integer ones.
    void cpt_GetMin(CValue& out) const;
    void cpt_GetMax(CValue& out) const;
    int32_t cpt_GetColor1() const { return rsColor1; }
    int32_t cpt_GetColor2() const { return rsColor2; }

    // The length of a bar of `full` pixels for the value between the limits, 0 when the
    // limits do not rise; kept between 0 and full (a starting value may lie outside the
    // limits). Worked in 64 bits: limits far apart overflow 32.
    static int32_t barLength(int32_t value, int32_t mini, int32_t maxi, int32_t full);
    // The entry of `count` images for the value, within 0 .. count - 1; -1 when count is 0.
    static int32_t imageIndex(int32_t value, int32_t mini, int32_t maxi, int32_t count);
    // The colour (0x00BBGGRR) at the tip of a bar of `length` out of `full`, between start and
    // end channel by channel.
    static int32_t tipColour(int32_t start, int32_t end, int32_t length, int32_t full);

    int16_t rsFlags = 0;
    int32_t rsMini = 0, rsMaxi = 0;
    CValue rsValue;
    double rsMiniDouble = 0, rsMaxiDouble = 0;
    int32_t rsOldFrame = -1;  // bar length or image index, -1 until computed
    int32_t rsColor2 = 0;
    bool hasPrevValue = false;  // prevValue holds the value the string was built from
    CValue prevValue;
    CValue tmp;
    int32_t vInt = 0;
    double vDouble = 0;

  private:
    bool isDouble() const { return rsValue.getType() == CValue::TYPE_DOUBLE; }
    void addOrSub(const CValue& v, bool subtract);
    void barZone(bool vertical);
    void imageZone();
    void drawBar(CRenderer& renderer, bool vertical);
};
