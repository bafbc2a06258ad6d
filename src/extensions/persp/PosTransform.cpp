/*
 * Copies position, rectangle, angle and scales from a live object into a slot, and writes them
 * back to the apply object on a reset. The constructor and updateTracking both go through takeFrom
 * for the rectangle, angle and scales. Each use looks the object up again, so one that is gone
 * turns the call into a no-op. A reset reads only the source values and never the mapped result.
 */
#include "extensions/persp/PosTransform.h"

#include <cmath>

#include "base/IntMath.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

// The object of a fixed value when it is still the same object; 0 names none.
CObject* lookUp(const CRun& rh, int32_t fixed) {
    return fixed != 0 ? rh.getObjectFromFixed(fixed) : nullptr;
}

}  // namespace

PosTransform::PosTransform(int32_t slot, const CObject* object) : SlotNumber(slot) {
    if (!object) return;
    obj = object->fixedValue();
    // Position in layer coordinates; the rectangle in frame coordinates.
    ObjX = object->getX();
    ObjY = object->getY();
    takeFrom(*object, object->hoX, object->hoY);
    posX = ObjX;
    posY = ObjY;
}

PosTransform::PosTransform(int32_t slot, int32_t x, int32_t y, int32_t left, int32_t top,
                           int32_t right, int32_t bottom, float scaleX, float scaleY, float angle,
                           int32_t mode)
    : SlotNumber(slot),
      Mode(mode),
      ObjX(x),
      ObjY(y),
      ObjLeft(left),
      ObjTop(top),
      ObjRight(right),
      ObjBottom(bottom),
      ObjAngle(angle),
      ObjScaleX(scaleX),
      ObjScaleY(scaleY),
      posX(x),
      posY(y) {}

void PosTransform::takeFrom(const CObject& object, int32_t x, int32_t y) {
    // The hot spot is the object's position inside its image: x 100 with a hot spot of 10 and
    // width 40 spans 90 to 130.
    ObjLeft = intmath::wrapSub(x, object.hoImgXSpot);
    ObjTop = intmath::wrapSub(y, object.hoImgYSpot);
    ObjRight = intmath::wrapAdd(ObjLeft, object.hoImgWidth);
    ObjBottom = intmath::wrapAdd(ObjTop, object.hoImgHeight);
    // An object without this part leaves the angle and scales already in the slot.
    if (object.roc) {
        ObjAngle = object.roc->rcAngle;
        ObjScaleX = object.roc->rcScaleX;
        ObjScaleY = object.roc->rcScaleY;
    }
}

CObject* PosTransform::trackedObject(const CRun& rh) const {
    return lookUp(rh, obj);
}

CObject* PosTransform::appliedObject(const CRun& rh) const {
    return lookUp(rh, applyObj);
}

void PosTransform::setAppliedObject(const CObject* object) {
    applyObj = object ? object->fixedValue() : 0;
}

void PosTransform::updateTracking(const CRun& rh) {
    const CObject* object = trackedObject(rh);
    // When the object is gone the slot keeps its last source values and can still be mapped from
    // them.
    if (!object) return;
    ObjX = object->getX();
    ObjY = object->getY();
    takeFrom(*object, ObjX, ObjY);
    // The previous result is dropped, so a new calculation starts from the source position.
    posX = ObjX;
    posY = ObjY;
}

void PosTransform::resettingObj(const CRun& rh) const {
    CObject* object = appliedObject(rh);
    if (!object) return;
    object->setX(ObjX);
    object->setY(ObjY);
    if (object->roc) object->roc->rcAngle = ObjAngle;
    object->wake();
    const bool resample = object->ros && (object->ros->rsFlags & CRSpr::RSFLAG_SCALE_RESAMPLE);
    // Scales that are not finite are skipped, but the position and angle are still restored.
    if (std::isfinite(ObjScaleX) && std::isfinite(ObjScaleY))
        object->setScale(ObjScaleX, ObjScaleY, resample);
    object->modif();
}
