#pragma once
// One numbered slot of the perspective object: a source position, rectangle, angle and scales
// (taken from a tracked object or given as coordinates) and the result of mapping them through
// the object's distortion. Objects are kept by their fixed value (creation id and number) and
// looked up again when used, so a slot outlives the objects it names.

#include <cstdint>

class CObject;
class CRun;

class PosTransform {
  public:
    PosTransform() = default;
    explicit PosTransform(int32_t slot) : SlotNumber(slot) {}
    // A slot that tracks the object (none: a slot at the origin that tracks nothing).
    PosTransform(int32_t slot, const CObject* object);
    // A coordinate slot.
    PosTransform(int32_t slot, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                 int32_t bottom, float scaleX, float scaleY, float angle, int32_t mode);

    // The tracked object, or null when the slot tracks none or it is gone.
    CObject* trackedObject(const CRun& rh) const;
    // The object the last result was applied to, or null when none or gone.
    CObject* appliedObject(const CRun& rh) const;
    void setAppliedObject(const CObject* object);

    // Takes the source values from the tracked object again, when it is still there.
    void updateTracking(const CRun& rh);
    // Puts the apply object, when still there, back to the source position, angle and scales.
    void resettingObj(const CRun& rh) const;

    int32_t SlotNumber = 0;
    int32_t Mode = 0;  // 0 the smaller edge scale, 1 the larger, 2 their average
    bool done = false;
    int32_t obj = 0;       // fixed value of the tracked object, 0 for none
    int32_t applyObj = 0;  // fixed value of the apply object, 0 for none
    int32_t ObjX = 0, ObjY = 0;
    int32_t ObjLeft = 0, ObjTop = 0, ObjRight = 0, ObjBottom = 0;
    float ObjAngle = 0, ObjScaleX = 1, ObjScaleY = 1;
    int32_t posX = 0, posY = 0;
    double posScaleX = 0, posScaleY = 0;  // 0 until the first transform

  private:
    // Source values from a live object; the rectangle from its hot spot and image size.
    void takeFrom(const CObject& object, int32_t x, int32_t y);
};
