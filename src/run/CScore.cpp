// The score and lives objects: a player's number copied from the application and shown.

#include "run/CScore.h"

#include <algorithm>

#include "app/CDefCounters.h"
#include "app/CRunApp.h"
#include "app/CServices.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "run/CRun.h"

// Shows one player's number, held by the application, as digits, text or, for lives, repeated
// images. numbers() picks the application's array, and applicationNumber() reads the player's
// entry from it. handle() compares that entry with the copy in rsValue and marks the object
// changed when they differ. Measuring and drawing both go through updateCachedData() first, which
// brings vInt and the cached string up to date with rsValue. CLives overrides both for image
// display and hands the other displays back to the base.
void CPlayerCounter::initObject(CObjectCommon* oc, CCreateObjectInfo&) {
    initDisplay(oc);
    rsPlayer = definition ? definition->odPlayer : int16_t{0};
    rsValue.forceInt(applicationNumber());
    cachedString.clear();
    cachedLength = 0;
    // One less than the number, so that the first update builds the string.
    oldNumber = static_cast<int32_t>(static_cast<uint32_t>(rsValue.getInt()) - 1u);
    // The box fits what is shown from the start, as the object's rectangle.
    getZoneInfos();
}

// Players count from 1 here and array entries from 0, so player 2 reads entry 1. A missing array
// or a player outside 1 to 4 gives 0.
int32_t CPlayerCounter::applicationNumber() const {
    const std::array<int, 4>* all = numbers();
    if (!all || rsPlayer < 1 || rsPlayer > 4) return 0;
    return (*all)[static_cast<size_t>(rsPlayer - 1)];
}

void CPlayerCounter::setPlayerNumber(int32_t player, int32_t number) {
    // The argument counts players from 0 and rsPlayer from 1: player 0 matches an rsPlayer of 1.
    if (player != rsPlayer - 1) return;
    rsValue.forceInt(number);
    markChanged();
}

void CPlayerCounter::handle() {
    if (rsPlayer > 0) {
        const int32_t number = applicationNumber();
        if (number != rsValue.getInt()) {
            rsValue.forceInt(number);
            markChanged();
        }
    }
    handleDisplay();
}

void CPlayerCounter::updateCachedData() {
    vInt = rsValue.getInt();
    // Formatting is skipped while the number is unchanged, so repeated measuring and drawing reuse
    // the string.
    if (vInt == oldNumber) return;
    cachedString = CServices::intToString(vInt, displayFlags);
    cachedLength = cachedString.size();
    oldNumber = vInt;
}

void CPlayerCounter::getZoneInfos() {
    hoImgWidth = hoImgHeight = 1;
    updateCachedData();
    if (displayType() == DISPLAY_DIGITS) digitsZone();
    if (displayType() == DISPLAY_TEXT) textZone(true);
}

void CPlayerCounter::draw(CRenderer* renderer) {
    if (!renderer) return;
    updateCachedData();
    if (displayType() == DISPLAY_DIGITS) drawDigits(*renderer);
    if (displayType() == DISPLAY_TEXT) drawText(*renderer);
}

// Null without a run header or application, which applicationNumber() turns into 0.
const std::array<int, 4>* CScore::numbers() const {
    return hoAdRunHeader && hoAdRunHeader->rhApp ? &hoAdRunHeader->rhApp->getScores() : nullptr;
}

const std::array<int, 4>* CLives::numbers() const {
    return hoAdRunHeader && hoAdRunHeader->rhApp ? &hoAdRunHeader->rhApp->getLives() : nullptr;
}

// Rounds up because drawImages() starts an image wherever x is still inside the box: width 30 in a
// box of 100 gives 4, starting at 0, 30, 60 and 90.
int32_t CLives::imagesPerRow(int32_t w, int32_t boxWidth) {
    if (w <= 0 || boxWidth <= w) return 1;
    return static_cast<int32_t>((static_cast<int64_t>(boxWidth) + w - 1) / w);
}

// Five images of 30 by 20 in a box 100 wide need 150, so they wrap at 4 per row into 2 rows: 100
// by 40. Three fit on one row: 90 by 20. The products are 64-bit so that a huge count cannot
// overflow before the height is capped.
CLives::Box CLives::imagesBox(int32_t n, int32_t w, int32_t h, int32_t boxWidth) {
    if (n <= 0 || w <= 0 || h <= 0) return {};
    const int64_t rowWidth = static_cast<int64_t>(n) * w;
    if (rowWidth <= boxWidth) return {static_cast<int32_t>(rowWidth), h};
    const int64_t perRow = imagesPerRow(w, boxWidth);
    const int64_t rows = (n + perRow - 1) / perRow;
    // A box narrower than one image still holds the column of images drawing fills.
    return {std::max(boxWidth, w), static_cast<int32_t>(std::min<int64_t>(rows * h, MAX_HEIGHT))};
}

void CLives::getZoneInfos() {
    if (displayType() != DISPLAY_IMAGE) return CPlayerCounter::getZoneInfos();
    hoImgWidth = hoImgHeight = 1;
    updateCachedData();
    const CImageBank* images = bank();
    const CImage* image = images && !definition->frames.empty()
                              ? images->getImageFromHandle(definition->frames[0])
                              : nullptr;
    // The size stays 1 by 1 when there is no image to measure.
    if (!image) return;
    const Box box = imagesBox(vInt, image->width, image->height, rsBoxCx);
    hoImgWidth = box.width;
    hoImgHeight = box.height;
}

void CLives::draw(CRenderer* renderer) {
    if (displayType() != DISPLAY_IMAGE) return CPlayerCounter::draw(renderer);
    if (!renderer) return;
    updateCachedData();
    drawImages(*renderer);
}

// Rows of the first image from the box's top-left; drawing stops at the box's bottom, so a
// huge number pastes only what the box holds.
void CLives::drawImages(CRenderer& renderer) {
    const CImageBank* images = bank();
    if (vInt <= 0 || !images || definition->frames.empty()) return;
    if (hoRect.right <= hoRect.left || hoRect.bottom <= hoRect.top) return;
    const int16_t handle = definition->frames[0];
    const CImage* image = images->getImageFromHandle(handle);
    if (!image || image->width <= 0 || image->height <= 0) return;
    int x = hoRect.left, y = hoRect.top;
    for (int32_t drawn = 0; drawn < vInt && y < hoRect.bottom; ++drawn) {
        pasteImage(renderer, handle, x, y);
        x += image->width;
        // Tested after pasting, so each row gets at least one image even in a box narrower than
        // it.
        if (x >= hoRect.right) {
            x = hoRect.left;
            y += image->height;
        }
    }
}
