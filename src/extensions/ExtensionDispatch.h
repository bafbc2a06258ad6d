#pragma once
// The event engine's routines for the own numbers of extension objects (conditions from -81,
// actions and expressions from 80): they find the extension object, hand it the run's parameter
// reader and ask its run object.

#include "events/EventRecords.h"

class CRun;
class CObject;
class CExpressionEvaluator;

// The first condition of a group run for the event the object raised.
bool extensionEventCondition(tagEVT cnd, CRun* rh, CObject* object);
// Any other condition: keeps the selected objects of the condition's list for which the run
// object answers true (false with the NOT flag).
bool extensionCondition(tagEVT cnd, CRun* rh);
void extensionAction(tagEVT act, CRun* rh);
void extensionExpression(CExpressionEvaluator& ev);
