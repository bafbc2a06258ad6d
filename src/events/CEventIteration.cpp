// Iteration of actions and expressions over the selected objects (being written).
#include "events/CEventProgram.h"

CObject* CEventProgram::get_ActionObjects(tagEVT) { return nullptr; }
CObject* CEventProgram::get_ParamActionObjects(int16_t, tagEVT) { return nullptr; }
CObject* CEventProgram::get_CurrentObjects(int16_t) { return nullptr; }
CObject* CEventProgram::get_CurrentObject(int16_t) { return nullptr; }
CObject* CEventProgram::get_CurrentObjectQualifier(int16_t) { return nullptr; }
CObject* CEventProgram::get_ExpressionObjects(int16_t) { return nullptr; }
