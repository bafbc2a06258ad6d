// Pasted backdrops from the events: the frame deletes them, the active object makes them.
#include "events/routines/BackdropRoutines.h"

#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/routines/ConditionTools.h"
#include "movements/CRAni.h"
#include "run/CRCom.h"
#include "run/CRun.h"

using cndtools::paramAt;

namespace {

// Both paste actions: the object's image brought up to date, then pasted with the obstacle
// kind at the start of the first parameter. markChanged: the object's sprite on the first
// layer is redrawn, so that the picture under it is taken again.
void pasteActionObject(tagEVT act, CRun* rh, bool markChanged) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    if (ho->roa) ho->roa->animIn(false);
    if (markChanged && ho->hoLayer == 0 && ho->roc && ho->roc->rcSprite)
        rh->spriteGen->activeSprite(ho->roc->rcSprite, 1, CRect());
    rh->activeToBackdrop(ho, paramAt(act, 0, 2).dataShort(0), true);
}

}  // namespace

// Layers count from 1 in the events.
void actFrmDeleteBackdropAt(tagEVT act, CRun* rh) {
    const int32_t layer = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    const int32_t x = rh->evaluator().get_EventExpressionInt(paramAt(act, 1));
    const int32_t y = rh->evaluator().get_EventExpressionInt(paramAt(act, 2));
    const int32_t fine = rh->evaluator().get_EventExpressionInt(paramAt(act, 3));
    rh->deleteBackdrop2At(layer - 1, x, y, fine != 0);
}

void actFrmDeleteAllBackdrops(tagEVT act, CRun* rh) {
    rh->deleteAllBackdrop2(rh->evaluator().get_EventExpressionInt(paramAt(act, 0)) - 1);
}

void actActvPasteIntoBackground(tagEVT act, CRun* rh) {
    pasteActionObject(act, rh, true);
}

void actActvAddToBackground(tagEVT act, CRun* rh) {
    pasteActionObject(act, rh, false);
}
