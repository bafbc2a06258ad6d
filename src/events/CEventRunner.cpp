// The event-list runner (being written).
#include "events/CEventProgram.h"

void CEventProgram::handle_GlobalEvents(int32_t) {}
bool CEventProgram::handle_Event(CObject*, int32_t) { return false; }
void CEventProgram::computeEventList(const uint32_t*, CObject*) {}
void CEventProgram::computeEventFastLoopList(const uint32_t*) {}
void CEventProgram::computeAlwaysEvents() {}
void CEventProgram::computeEventList(int32_t) {}
void CEventProgram::call_Actions(tagEVT) {}
void CEventProgram::call_Stops(tagEVT, CObject*) {}
void CEventProgram::endShuffle() {}
void CEventProgram::executeChildEvents(tagEVT) {}
void CEventProgram::evt_SaveSelectedObjects(const uint8_t*, ChildSelectionLevel&) {}
void CEventProgram::evt_RestoreSelectedObjects(const uint8_t*, const ChildSelectionLevel&) {}
uint32_t CEventProgram::listOffset(const CObjInfo&, int32_t) const { return 0; }
uint32_t CEventProgram::globalListOffset(int32_t) const { return 0; }
