// The disappearing movement.

#include "movements/CMoveDisappear.h"

#include "movements/CRAni.h"
#include "run/CRun.h"

void CMoveDisappear::move() {
    CObject& ho = *hoPtr;
    // A fade-out destroys the object itself.
    if ((ho.hoFlags & CObject::HOF_FADEOUT) || !(ho.hoOEFlags & CObject::OEFLAG_ANIMATIONS)) return;
    animate();
    if (!forcesAnimation(ho, CRAni::ANIM_DISAPPEAR)) ho.hoAdRunHeader->destroy_Add(ho.hoNumber);
}
