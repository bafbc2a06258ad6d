// Routine tables of the question object (type 4): no own expressions. The ask action places a
// question that asks at its first tick; the conditions catch the answer events it raises.
#include <array>

#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/Routines.h"
#include "events/routines/ActionOis.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/Create.h"
#include "events/routines/TableBuilder.h"
#include "run/CRun.h"

using actionois::forEachOi;
using actionois::lastLayer;
using cndtools::paramAt;

namespace {

constexpr uint32_t REQUEST_POSITION = 0x10;
// The creation parameter as far as the question reads it: a position block, then the level
// object.
constexpr int QUESTION_DATA_SIZE = position::OFF_LEVEL_OBJECT + 2;

// The answer number event: true when the expression is the number of the answer given.
bool cndQstAnswerNEvent(tagEVT cnd, CRun* rh, CObject*) {
    const int32_t n = rh->evaluator().get_EventExpressionInt(paramAt(cnd, 0));
    return n == rh->rhEvtProg->rhCurParam[0];
}

// One question per object info at the position; a relative position produces no direction, and
// the question gets 0.
void actQstAsk(tagEVT act, CRun* rh) {
    const eventParam p = paramAt(act, 0, QUESTION_DATA_SIZE);
    forEachOi(act, rh, [&](int16_t oi) {
        PositionResult pos;
        if (!readPositionParam(rh, p.data(), REQUEST_POSITION, pos)) return;
        const int32_t dir = pos.dir < 0 ? 0 : pos.dir;
        rh->f_CreateObject(p.dataShort(position::OFF_LEVEL_OBJECT), oi, pos.x, pos.y, dir, 0,
                           lastLayer(rh), -1);
    });
}

constexpr std::array<CndRoutine, 3> eventConditions{cndAlwaysTrue, cndAlwaysTrue,
                                                    cndQstAnswerNEvent};
constexpr auto conditions = tables::filled<CndRoutine, 3>(cndAlwaysFalse);
constexpr std::array<ActRoutine, 1> actions{actQstAsk};
constexpr std::array<ExpRoutine, 0> expressions{};

}  // namespace

constinit const RoutineFamily questionRoutines{eventConditions, conditions, actions, expressions};
