// The object base: layer coordinates, size, scale, identity and events of an object.

#include "run/CObject.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "app/CLayer.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CRunApp.h"
#include "graphics/CImageBank.h"
#include "movements/CRAniStep.h"
#include "run/CRun.h"

namespace {
// Halves away from zero. The layer arithmetic around it is done in 64 bits: a coefficient is up
// to 32768 and the window, the layer's offset and the position come from the game.
int64_t nearestInt(double v) {
    return saturating::roundToInt64(v);
}
// The object's rectangle may have changed: the run's object grid files it again.
void rectChanged(CObject& ho) {
    if (ho.hoAdRunHeader) ho.hoAdRunHeader->objectRectChanged(ho.hoNumber);
}
}  // namespace

bool CObject::isPaused() const {
    return hoAdRunHeader && hoAdRunHeader->isPaused();
}

void CObject::pause() {
    if (hoAdRunHeader) hoAdRunHeader->pause();
}

void CObject::resume() {
    if (hoAdRunHeader) hoAdRunHeader->resume();
}

const CObject::PathMarks& CObject::pathMarks() const {
    static const PathMarks none;
    return hoPathMarks ? *hoPathMarks : none;
}

std::string CObject::description() const {
    const std::string name = hoOiList ? hoOiList->oilName : std::string();
    return name + " [" + std::to_string(hoX) + "," + std::to_string(hoY) + "]";
}

int32_t CObject::getX() const {
    const CLayer* layer = hoAdRunHeader ? hoAdRunHeader->getLayer(hoLayer) : nullptr;
    if (!layer) return hoX;
    const int32_t wx = hoAdRunHeader->rhWindowX;
    return saturating::toInt32(static_cast<double>(hoX) + wx -
                               static_cast<double>(nearestInt(layer->xCoef * wx) + layer->x));
}

int32_t CObject::getY() const {
    const CLayer* layer = hoAdRunHeader ? hoAdRunHeader->getLayer(hoLayer) : nullptr;
    if (!layer) return hoY;
    const int32_t wy = hoAdRunHeader->rhWindowY;
    return saturating::toInt32(static_cast<double>(hoY) + wy -
                               static_cast<double>(nearestInt(layer->yCoef * wy) + layer->y));
}

int32_t CObject::layerToLevel(int32_t value, bool vertical) const {
    const CLayer* layer = hoAdRunHeader ? hoAdRunHeader->getLayer(hoLayer) : nullptr;
    if (!layer) return value;
    const int32_t window = vertical ? hoAdRunHeader->rhWindowY : hoAdRunHeader->rhWindowX;
    const double coef = vertical ? layer->yCoef : layer->xCoef;
    const int32_t offset = vertical ? layer->y : layer->x;
    return saturating::toInt32(nearestInt(coef * window) + (int64_t{value} + offset - window));
}

int32_t CObject::globalToLayerX(int32_t x) const {
    return layerToLevel(x, false);
}

int32_t CObject::globalToLayerY(int32_t y) const {
    return layerToLevel(y, true);
}

void CObject::moveTo(int32_t x, int32_t y) {
    if (x == hoX && y == hoY) return;
    hoX = x;
    hoY = y;
    rectChanged(*this);
    if (roc) roc->rcChanged = roc->rcCheckCollides = true;
}

// With a movement, the position goes through it (each kind keeps its own state in step).
void CObject::setX(int32_t x) {
    const int32_t level = layerToLevel(x, false);
    if (rom && rom->rmMovement)
        rom->rmMovement->setXPosition(level);
    else
        moveTo(level, hoY);
}

void CObject::setY(int32_t y) {
    const int32_t level = layerToLevel(y, true);
    if (rom && rom->rmMovement)
        rom->rmMovement->setYPosition(level);
    else
        moveTo(hoX, level);
}

void CObject::setPosition(int32_t x, int32_t y) {
    hoX = x;
    hoY = y;
    rectChanged(*this);
    if (roc) roc->rcChanged = roc->rcCheckCollides = true;
}

void CObject::setLayer(int32_t layer) {
    const CLayer* oldLayer = hoAdRunHeader ? hoAdRunHeader->getLayer(hoLayer) : nullptr;
    const CLayer* newLayer = hoAdRunHeader ? hoAdRunHeader->getLayer(layer) : nullptr;
    if (!oldLayer || !newLayer) return;
    const int32_t wx = hoAdRunHeader->rhWindowX, wy = hoAdRunHeader->rhWindowY;
    const int32_t x = saturating::toInt32(
        hoX - (nearestInt((oldLayer->xCoef - newLayer->xCoef) * wx) + oldLayer->x) + newLayer->x);
    const int32_t y = saturating::toInt32(
        hoY - (nearestInt((oldLayer->yCoef - newLayer->yCoef) * wy) + oldLayer->y) + newLayer->y);
    hoLayer = layer;
    wake();
    moveTo(x, y);
}

void CObject::setWidth(int32_t width) {
    hoImgWidth = width;
    hoRect.right = saturating::add(hoRect.left, width);
    rectChanged(*this);
}

void CObject::setHeight(int32_t height) {
    hoImgHeight = height;
    hoRect.bottom = saturating::add(hoRect.top, height);
    rectChanged(*this);
}

void CObject::setScale(float scaleX, float scaleY, bool resample) {
    if (!roc) return;
    const bool oldResample = ros && (ros->rsFlags & CRSpr::RSFLAG_SCALE_RESAMPLE);
    if (roc->rcScaleX == scaleX && roc->rcScaleY == scaleY && oldResample == resample) return;
    roc->rcScaleX = scaleX;
    roc->rcScaleY = scaleY;
    setSpriteFlag(CRSpr::RSFLAG_SCALE_RESAMPLE, resample);
    roc->rcChanged = true;
    if (!(hoFlags & HOF_DESTROYED)) updateImageInfo();
}

void CObject::setAngle(float angle, bool antialias) {
    if (!roc) return;
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    const bool oldAntialias = ros && (ros->rsFlags & CRSpr::RSFLAG_ROTATE_ANTIA);
    if (roc->rcAngle == a && oldAntialias == antialias) return;
    roc->rcAngle = a;
    setSpriteFlag(CRSpr::RSFLAG_ROTATE_ANTIA, antialias);
    if (!(hoFlags & HOF_DESTROYED)) updateImageInfo();
    roc->rcChanged = true;
}

void CObject::setSpriteFlag(int16_t flag, bool on) {
    if (!ros) return;
    if (on)
        ros->rsFlags |= flag;
    else
        ros->rsFlags &= static_cast<int16_t>(~flag);
}

namespace {
// The object takes the size and hot spot the bank found for its image. Out of line: the marks
// it sets would make every path of the look-up save registers.
[[gnu::noinline]] void takeImageInfo(CObject& ho, ImageInfo info) {
    ho.hoImgWidth = info.width;
    ho.hoImgHeight = info.height;
    ho.hoImgXSpot = info.xSpot;
    ho.hoImgYSpot = info.ySpot;
    rectChanged(ho);
}

// An image turned, scaled or not loaded yet: the bank works its size out.
[[gnu::noinline]] void takeTransformedImageInfo(CObject& ho, CImageBank& bank) {
    const CRCom& rc = *ho.roc;
    const ImageInfo info = bank.getImageInfoEx(rc.rcImage, rc.rcAngle, rc.rcScaleX, rc.rcScaleY);
    if (info.isFound) takeImageInfo(ho, info);
}

}  // namespace

// Nearly always the image is one the bank holds, shown neither turned nor scaled: its size is
// read straight from the bank's entry, the struct passed on in registers.
void CObject::updateImageInfo() {
    CImageBank* bank = hoAdRunHeader ? hoAdRunHeader->rhApp->imageBank.get() : nullptr;
    if (!roc || !bank) return;
    const CRCom& rc = *roc;
    if (const CImageBank::StoredImage* entry =
            bank->plainEntry(rc.rcImage, rc.rcAngle, rc.rcScaleX, rc.rcScaleY))
        return takeImageInfo(*this, CImageBank::plainInfo(*entry));
    takeTransformedImageInfo(*this, *bank);
}

void CObject::setBoundingBoxFromWidth(int32_t w, int32_t h, int32_t sx, int32_t sy) {
    const float scaleX = roc ? roc->rcScaleX : 1.0f, scaleY = roc ? roc->rcScaleY : 1.0f;
    const float angle = roc ? roc->rcAngle : 0.0f;
    // Sizes and scales come from the game: products are truncated or rounded into the 32-bit
    // range and the turned box is summed in 64 bits, each result kept at the nearest limit.
    auto t = [](float v) { return saturating::toInt32(static_cast<double>(v)); };
    if (scaleX != 1.0f) {
        w = t(scaleX * w);
        sx = t(scaleX * sx);
    }
    if (scaleY != 1.0f) {
        h = t(scaleY * h);
        sy = t(scaleY * sy);
    }
    if (angle != 0.0f) {
        const float radians = angle * 0.017453292519943295f;
        const float s = std::sin(radians), c = std::cos(radians);
        auto r = [](float v) -> int64_t {
            return saturating::toInt32(std::round(static_cast<double>(v)));
        };
        const int64_t xs[] = {0, r(w * c), r(h * s), r(w * c) + r(h * s)};
        const int64_t ys[] = {0, r(-(w * s)), r(h * c), r(h * c) - r(w * s)};
        const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
        const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
        const int64_t spotX = t(c * sx + s * sy) - *minX;
        const int64_t spotY = t(c * sy - s * sx) - *minY;
        w = saturating::toInt32(*maxX - *minX);
        h = saturating::toInt32(*maxY - *minY);
        sx = saturating::toInt32(spotX);
        sy = saturating::toInt32(spotY);
    }
    hoImgWidth = w;
    hoImgHeight = h;
    hoImgXSpot = sx;
    hoImgYSpot = sy;
    rectChanged(*this);
}

int32_t CObject::fixedValue() const {
    return static_cast<int32_t>((static_cast<uint32_t>(hoCreationId) << 16) |
                                static_cast<uint16_t>(hoNumber));
}

namespace {
int32_t ownConditionCode(int16_t type, int32_t n) {
    return static_cast<int32_t>((static_cast<uint32_t>(-(81 + n)) << 16) |
                                static_cast<uint16_t>(type));
}
}  // namespace

// The event parameter is put back once the groups have run, so that an event raised from an
// action leaves the parameter of the event whose actions run as it was. (The frame's fade would
// drop the event too; no fade transition is ever made here.)
void CObject::generateEvent(int32_t n, int32_t param) {
    if (hoAdRunHeader) hoAdRunHeader->callEventExtension(this, n, param);
}

void CObject::pushEvent(int32_t n, int32_t param) {
    if (!hoAdRunHeader || hoAdRunHeader->isPaused()) return;
    hoAdRunHeader->queueEvent(1, ownConditionCode(hoType, n), param, this, hoOi);
}

void CObject::redraw() {
    modif();
    if ((hoOEFlags & OEFLAG_COMMON) && roc) roc->rcChanged = true;
}

void CObject::destroy() {
    if (hoAdRunHeader) hoAdRunHeader->destroy_Add(hoNumber);
}

void CObject::wake() {
    if (hoAdRunHeader) hoAdRunHeader->wakeObject(hoNumber);
}

void CActive::initObject(CObjectCommon*, CCreateObjectInfo&) {
    if (typeid(*this) != typeid(CActive)) return;
    // handleActive() reaches handleAndModif() alone when this holds; the parts never change.
    const bool spriteAlone = ros && !(roa && !rom);
    hoCallRoutine.setWalk(spriteAlone && !hoNoRepeat ? WALK_SPRITE : WALK_ACTIVE);
}

uint8_t CActive::animateAndHandle() {
    roa->animateInStep(*this, roc.get());
    return handleSpritePart();
}

bool CActive::handleChangesNothing() const {
    if (roc && roc->rcChanged) return false;
    if (rom && (rom->rmStepMoved || !rom->isAtRest())) return false;
    if (roa && !roa->isAtRest()) return false;
    return !ros || ros->isAtRest();
}

void CActive::modif() {
    if (ros) ros->modifRoutine();
}

int32_t CObject::checkOrCreateEffectIfNeededByIndex(int32_t index, int32_t parameter) {
    CRunApp* app = hoAdRunHeader ? hoAdRunHeader->rhApp : nullptr;
    const COI* oi = app && app->OIList ? app->OIList->getOIFromHandle(hoOi) : nullptr;
    std::span<const int32_t> values;
    if (oi && oi->oiEffectOffset != 0) values = oi->oiEffectData;
    return hoEffect.byIndex(app, index, parameter, values);
}

int32_t CObject::checkOrCreateEffectIfNeededByName(std::string_view name, int32_t parameter) {
    return hoEffect.byName(hoAdRunHeader ? hoAdRunHeader->rhApp : nullptr, name, parameter);
}

static_assert(sizeof(CActive) <= 192, "an active stays within three cache lines");
