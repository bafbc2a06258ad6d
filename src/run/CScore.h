#pragma once
// The score and lives objects: they show one player's number, kept by the application, as
// digits or text (lives also as a row of repeated images), and copy it every tick.

#include <array>
#include <cstdint>

#include "events/CValue.h"
#include "run/CCounterBase.h"

class CPlayerCounter : public CCounterBase {
  public:
    void initObject(CObjectCommon* oc, CCreateObjectInfo& cob) override;
    void handle() override;
    void getZoneInfos() override;
    void draw(CRenderer* renderer) override;
    void updateCachedData();
    // The application's number of rsPlayer; 0 for a player outside 1 to 4, which the
    // application does not keep.
    int32_t applicationNumber() const;
    // Takes the number of a player counted from 0, when it is this object's player.
    void setPlayerNumber(int32_t player, int32_t number);

    int16_t rsPlayer = 0;
    CValue rsValue;
    int32_t oldNumber = 0;  // the number the string was built from
    int32_t vInt = 0;

  protected:
    // The application's four numbers this object shows; null without an application.
    virtual const std::array<int, 4>* numbers() const = 0;
};

class CScore final : public CPlayerCounter {
  protected:
    const std::array<int, 4>* numbers() const override;
};

class CLives final : public CPlayerCounter {
  public:
    void getZoneInfos() override;
    void draw(CRenderer* renderer) override;

    // The box of n images of w × h in rows of a box `boxWidth` wide: one row when they fit,
    // else the box's width (at least one image's) and as many rows as drawing fills, the
    // height capped at MAX_HEIGHT.
    // 1 × 1 for no image, an image without width or height, or n ≤ 0.
    struct Box {
        int32_t width = 1, height = 1;
        bool operator==(const Box&) const = default;
    };
    static constexpr int32_t MAX_HEIGHT = 0x7FFF;
    static Box imagesBox(int32_t n, int32_t w, int32_t h, int32_t boxWidth);
    // Images that start left of the box's right edge on a row (at least 1).
    static int32_t imagesPerRow(int32_t w, int32_t boxWidth);

  protected:
    const std::array<int, 4>* numbers() const override;

  private:
    void drawImages(CRenderer& renderer);
};
