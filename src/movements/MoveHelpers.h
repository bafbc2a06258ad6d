#pragma once
// Small shared steps of the movement kinds: per-tick rates scaled for timer-based frames, the
// settings of steered movements and the codes of movement events.

#include <cstdint>

class CMove;
class CObject;

namespace movehelp {

// The per-tick amount v of a timer-based frame: v times the run's movement-timer coefficient,
// truncated toward zero; v unchanged otherwise.
int32_t timerScaled(const CObject& ho, int32_t v);
// The settings of a player-steered movement: control, acceleration and deceleration with
// their per-tick values, maximum speed (the minimum is 0).
void initSteering(CMove& m, CObject& ho, int16_t control, int16_t acc, int16_t dec,
                  int16_t maxSpeed);
// The code of a movement event: its number in the high 16 bits, the object type low.
int32_t eventCode(int32_t number, int16_t type);

}  // namespace movehelp
