// Timer, pushed and click events (being written).
#include "events/CEventProgram.h"

void CEventProgram::compute_TimerEvents() {}
void CEventProgram::handle_TimerEvents() {}
void CEventProgram::restartTimerEvents() {}
void CEventProgram::push_Event(int32_t, int32_t, int32_t, CObject*, int16_t) {}
void CEventProgram::handle_PushedEvents() {}
void CEventProgram::onMouseButton(int32_t) {}
