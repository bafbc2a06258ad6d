/*
 * Declares condition routines that share one signature, so each can be stored in a CndRoutine
 * table. Most come in pairs, an Active form and an Any form, which pass a different type to the
 * same helper. The definitions ignore the trigger object and work on the event program's
 * selections or on object counts.
 */
#pragma once
// The conditions of the create object (type -5) that count and pick objects across object types
// (CreateConditions.cpp); Create.cpp places them in the create object's tables.

#include "events/EventRecords.h"

class CRun;
class CObject;

bool cndCrtNoneInZoneActive(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtCountInZoneActive(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtActiveCount(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtPickRandomInZoneActive(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtPickRandomActive(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtPickInZoneActive(tagEVT cnd, CRun* rh, CObject* trigger);
// Has no Active or Any twin: the fixed value already identifies one object, and condition numbers
// -7 and -19 both lead here.
bool cndCrtPickByFixedValue(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtActiveCompareValue(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtActiveFlagOn(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtActiveFlagOff(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtNoneInZoneAny(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtCountInZoneAny(tagEVT cnd, CRun* rh, CObject* trigger);
// Compares the run's own rhNObjects, whereas cndCrtActiveCount makes a fresh count.
bool cndCrtObjectCount(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtPickRandomInZoneAny(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtPickRandomAny(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtPickInZoneAny(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtAnyCompareValue(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtAnyFlagOn(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndCrtAnyFlagOff(tagEVT cnd, CRun* rh, CObject* trigger);
