#pragma once
// The conditions and actions of the system object (type -1), spread over SystemCompare.cpp
// (values, global values and strings, chance, platform, seed, clipboard), SystemFlow.cpp (the
// group gates, group blocks and child events) and SystemLoops.cpp (fast loops); System.cpp
// places them in the tables. Also the parameter readers they share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "events/EventRecords.h"

class CRun;
class CObject;

// Parameters of system records. The load check has verified that every parameter fits its
// record and that expression parameters hold well-formed tokens, but not which parameters a
// record carries; the routines take theirs through these readers and do nothing (or answer
// false) without them.
namespace sysparam {

// Parameter n when it is an expression parameter.
std::optional<eventParam> expression(tagEVT evt, int n);
// The index of a global value or string: an expression counted from 1 when the parameter's code
// is 52 (or 59 when `code59` is set), otherwise the 16-bit number counted from 0.
std::optional<int32_t> globalIndex(CRun* rh, tagEVT evt, int n, bool code59);
// The same for the by-expression forms of the constant actions: any expression parameter is
// counted from 1.
std::optional<int32_t> globalIndexByExpression(CRun* rh, tagEVT evt, int n);
// The constant carried by the first token of expression parameter n (its code not consulted).
std::optional<int32_t> intConstant(tagEVT evt, int n);
std::optional<double> doubleConstant(tagEVT evt, int n);

}  // namespace sysparam

// Values, global values and strings.
bool cndSysCompareGeneral(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysCompareGlobalValue(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysCompareGlobalString(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueEqInt(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueNeInt(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueLeInt(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueLtInt(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueGeInt(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueGtInt(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueEqDbl(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueNeDbl(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueLeDbl(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueLtDbl(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueGeDbl(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGlobalValueGtDbl(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysChance(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysRunningOnPlatform(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysClipboardHasText(tagEVT cnd, CRun* rh, CObject* object);

void actSysSetGlobalValue(tagEVT act, CRun* rh);
void actSysSubGlobalValue(tagEVT act, CRun* rh);
void actSysAddGlobalValue(tagEVT act, CRun* rh);
void actSysSetGlobalString(tagEVT act, CRun* rh);
void actSysSetGlobalInt(tagEVT act, CRun* rh);
void actSysSetGlobalIntN(tagEVT act, CRun* rh);
void actSysSetGlobalDbl(tagEVT act, CRun* rh);
void actSysSetGlobalDblN(tagEVT act, CRun* rh);
void actSysAddGlobalInt(tagEVT act, CRun* rh);
void actSysAddGlobalIntN(tagEVT act, CRun* rh);
void actSysAddGlobalDbl(tagEVT act, CRun* rh);
void actSysAddGlobalDblN(tagEVT act, CRun* rh);
void actSysSubGlobalInt(tagEVT act, CRun* rh);
void actSysSubGlobalIntN(tagEVT act, CRun* rh);
void actSysSubGlobalDbl(tagEVT act, CRun* rh);
void actSysSubGlobalDblN(tagEVT act, CRun* rh);
void actSysSetRandomSeed(tagEVT act, CRun* rh);
void actSysSetClipboard(tagEVT act, CRun* rh);
void actSysClearClipboard(tagEVT act, CRun* rh);
void actSysNopA(tagEVT act, CRun* rh);
void actSysNopB(tagEVT act, CRun* rh);

// Group gates, group blocks and child events.
bool cndSysRestrictFor(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysRepeat(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysOnce(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysOnlyOneWhileLoops(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysGroupActive(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysOnGroupActivation(tagEVT cnd, CRun* rh, CObject* object);
bool cndSysChildEventRestore(tagEVT cnd, CRun* rh, CObject* object);
void actSysActivateGroup(tagEVT act, CRun* rh);
void actSysDeactivateGroup(tagEVT act, CRun* rh);
void actSysRunChildEvents(tagEVT act, CRun* rh);

// Loop names (fast loops and for-each loops) compare without regard to case. A loop-name
// parameter holding one string constant is read from the program's string list, any other is
// evaluated.
bool sameLoopName(std::string_view a, std::string_view b);
// The name in upper case, written into `out` (whose storage an ASCII name reuses).
void upperLoopName(std::string& out, std::string_view name);
const std::string& loopNameOf(CRun* rh, eventParam p);

// Fast loops. findFastLoop: the number of the loop of that name (case ignored), or -1.
int32_t findFastLoop(CRun* rh, std::string_view name);
bool cndSysOnLoopEvent(tagEVT cnd, CRun* rh, CObject* object);
void actSysStartLoop(tagEVT act, CRun* rh);
void actSysStopLoop(tagEVT act, CRun* rh);
void actSysSetLoopIndex(tagEVT act, CRun* rh);
