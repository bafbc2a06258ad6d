/*
 * Hands a click's tap count to the run's event program, doing nothing without one.
 */
#include "app/CSysEvent.h"

#include "events/CEventProgram.h"
#include "run/CRun.h"

void CSysEventClick::execute(CRun* rh) {
    if (rh && rh->rhEvtProg) rh->rhEvtProg->onMouseButton(clicks);
}
