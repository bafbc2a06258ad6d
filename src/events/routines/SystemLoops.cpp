// Fast loops: named loops run synchronously by the start-loop action, each pass evaluating the
// groups that begin with the on-loop condition of that name. Loops are kept by their number in
// the run's fast-loop list and the on-loop table's entries by their index, and looked up again
// after every pass, so nothing a pass does can leave a loop holding a stale record.
#include <string_view>

#include "base/IntMath.h"
#include "base/Log.h"
#include "base/TextCase.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/CLoop.h"
#include "events/EventRecords.h"
#include "events/routines/SystemRoutines.h"
#include "run/CRun.h"

namespace {

// Loops started from within loops deeper than this are refused, and the running ones unwind:
// only a loop that starts itself without end gets there.
constexpr int32_t MAX_NESTED_LOOPS = 256;
// A loop with a negative count runs until stopped, this many passes ahead of its index.
constexpr int64_t ENDLESS_STEP = 10;
// No on-loop table entry: each pass raises the on-loop event.
constexpr int32_t BY_EVENT = -1;

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name parameter made of one token of the given code.
bool isSingleToken(eventParam p, int32_t code) {
    const tagEXP token = p.firstToken();
    return token.expCode() == code && token.next().isEnd();
}

CLoop* loopAt(CRun* rh, int32_t number) {
    if (number < 0 || static_cast<size_t>(number) >= rh->rh4FastLoops.size()) return nullptr;
    return rh->rh4FastLoops[static_cast<size_t>(number)].get();
}

int32_t findOnLoopEntry(CRun* rh, std::string_view name) {
    for (size_t i = 0; i < rh->rh4PosOnLoop.size(); ++i)
        if (sameLoopName(rh->rh4PosOnLoop[i]->name, name)) return static_cast<int32_t>(i);
    return -1;
}

// The loop a stop or set-index parameter designates: by its number (a single integer constant)
// or by its name; -1 for none. Never makes a loop.
int32_t designatedLoop(CRun* rh, eventParam name) {
    if (isSingleToken(name, expcode::LONG_CONST)) {
        const int32_t number = name.firstToken().expLong();
        return loopAt(rh, number) ? number : -1;
    }
    return findFastLoop(rh, rh->evaluator().get_EventExpressionStringNoCopy(name));
}

// What a loop changes while it runs, restored when it ends. The loop's events take their
// temporary values above those the starting action still holds.
class LoopScope {
  public:
    explicit LoopScope(CRun* rh)
        : rh(rh),
          events(*rh->rhEvtProg),
          loopName(std::move(rh->rh4CurrentFastLoop)),
          actionLoop(events.rh2ActionLoop),
          actionLoopCount(events.rh2ActionLoopCount),
          group(events.rhEventGroup),
          tempBase(rh->rhBaseTempValues) {
        rh->rhBaseTempValues = rh->evaluator().rhCurTempValue;
        ++rh->rh4FastLoopDepth;
    }
    ~LoopScope() {
        rh->rh4CurrentFastLoop = std::move(loopName);
        events.rh2ActionLoop = actionLoop;
        events.rh2ActionLoopCount = actionLoopCount;
        events.rhEventGroup = group;
        rh->rhBaseTempValues = tempBase;
        events.rh2ActionOn = true;
        if (--rh->rh4FastLoopDepth == 0) rh->rh4FastLoopOverflow = false;
    }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

  private:
    CRun* rh;
    CEventProgram& events;
    std::string loopName;
    bool actionLoop;
    int32_t actionLoopCount;
    tagEVG group;
    int32_t tempBase;
};

// One pass: the groups of an on-loop table entry evaluated directly, or the on-loop event
// raised. False when the entry is gone.
bool runPass(CRun* rh, int32_t entry) {
    if (entry == BY_EVENT) {
        rh->rhEvtProg->handle_GlobalEvents(syscode::ON_LOOP);
        return true;
    }
    if (entry < 0 || static_cast<size_t>(entry) >= rh->rh4PosOnLoop.size()) return false;
    const std::vector<int32_t>& list = rh->rh4PosOnLoop[static_cast<size_t>(entry)]->list;
    if (list.empty() || list.back() != -1) return false;
    rh->rhEvtProg->computeEventFastLoopList(reinterpret_cast<const uint32_t*>(list.data()));
    return true;
}

// Refuses a loop started too deep; the refusal makes every running loop end after its pass.
bool tooDeep(CRun* rh, const CLoop& loop) {
    if (rh->rh4FastLoopDepth < MAX_NESTED_LOOPS) return false;
    LOG_ERROR("Fast loop \"%s\" not started: more than %d loops running one inside another",
              loop.name.c_str(), MAX_NESTED_LOOPS);
    rh->rh4FastLoopOverflow = true;
    return true;
}

// Runs loop `number` for `count` passes, or until stopped when count is negative. The index is
// the loop's own: a pass that sets it moves the loop.
void runLoop(CRun* rh, int32_t number, int32_t count, int32_t entry) {
    CLoop* loop = loopAt(rh, number);
    if (!loop || tooDeep(rh, *loop)) return;
    loop->flags = static_cast<int16_t>(loop->flags & ~CLoop::FLFLAG_STOP);
    LoopScope scope(rh);
    int64_t limit = count < 0 ? ENDLESS_STEP : count;
    loop->index = 0;
    while (loop->index < limit) {
        rh->rh4CurrentFastLoop = loop->name;
        rh->rhEvtProg->rh2ActionOn = false;
        if (!runPass(rh, entry)) break;
        loop = loopAt(rh, number);
        if (!loop || (loop->flags & CLoop::FLFLAG_STOP) || rh->rh4FastLoopOverflow) break;
        if (count < 0) limit = static_cast<int64_t>(loop->index) + ENDLESS_STEP;
        loop->index = intmath::wrapAdd(loop->index, 1);
    }
}

// The loop found or made by name, each pass raising the on-loop event.
void startNamedLoop(CRun* rh, std::string_view name, eventParam countParam) {
    const int32_t count = rh->evaluator().get_EventExpressionInt(countParam);
    if (count == 0) return;
    int32_t number = -1;
    rh->addFastLoop(name, &number);
    runLoop(rh, number, count, BY_EVENT);
}

void startLoopByEvent(CRun* rh, eventParam nameParam, eventParam countParam) {
    const std::string& name = rh->evaluator().get_EventExpressionString(nameParam);
    startNamedLoop(rh, name, countParam);
}

}  // namespace

// ASCII names (the usual ones) compare without allocating.
bool sameLoopName(std::string_view a, std::string_view b) {
    if (!isAscii(a) || !isAscii(b)) return text::compareCaseInsensitive(a, b) == 0;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

void upperLoopName(std::string& out, std::string_view name) {
    if (!isAscii(name)) {
        out = text::upperCase(name);
        return;
    }
    out.assign(name);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

const std::string& loopNameOf(CRun* rh, eventParam p) {
    CExpressionEvaluator& ev = rh->evaluator();
    if (isSingleToken(p, expcode::STRING_CONST))
        return ev.stringConstant(static_cast<uint16_t>(p.firstToken().expShort(6)));
    return ev.get_EventExpressionStringNoCopy(p);
}

int32_t findFastLoop(CRun* rh, std::string_view name) {
    for (size_t i = 0; i < rh->rh4FastLoops.size(); ++i)
        if (sameLoopName(rh->rh4FastLoops[i]->name, name)) return static_cast<int32_t>(i);
    return -1;
}

// With an on-loop table whose names are all constants, the loop's groups are evaluated
// directly from the table entry that assembly wrote (counted from 1) in the name parameter's
// first word, or from the entry found by name; otherwise each pass raises the on-loop event.
void actSysStartLoop(tagEVT act, CRun* rh) {
    const std::optional<eventParam> name = sysparam::expression(act, 0);
    const std::optional<eventParam> count = sysparam::expression(act, 1);
    if (!name || !count || rh->rh4FastLoopOverflow) return;
    if (rh->rh4PosOnLoop.empty() || rh->rh4ComplexOnLoop) {
        startLoopByEvent(rh, *name, *count);
        return;
    }
    int32_t entry = name->dataShort(0) - 1;
    if (entry < 0 || static_cast<size_t>(entry) >= rh->rh4PosOnLoop.size()) {
        const std::string& text = rh->evaluator().get_EventExpressionString(*name);
        entry = findOnLoopEntry(rh, text);
        if (entry < 0) {
            startNamedLoop(rh, text, *count);
            return;
        }
    }
    const int32_t passes = rh->evaluator().get_EventExpressionInt(*count);
    if (passes == 0) return;
    const CPosOnLoop& onLoop = *rh->rh4PosOnLoop[static_cast<size_t>(entry)];
    // A group of the loop holds an OR: only the event path evaluates OR groups.
    if (onLoop.orFlag != 0) {
        startLoopByEvent(rh, *name, *count);
        return;
    }
    int32_t number = onLoop.indexFastLoop;
    if (!loopAt(rh, number)) rh->addFastLoop(onLoop.name, &number);
    runLoop(rh, number, passes, entry);
}

void actSysStopLoop(tagEVT act, CRun* rh) {
    const std::optional<eventParam> name = sysparam::expression(act, 0);
    if (!name) return;
    if (CLoop* loop = loopAt(rh, designatedLoop(rh, *name)))
        loop->flags = static_cast<int16_t>(loop->flags | CLoop::FLFLAG_STOP);
}

void actSysSetLoopIndex(tagEVT act, CRun* rh) {
    const std::optional<eventParam> name = sysparam::expression(act, 0);
    const std::optional<eventParam> value = sysparam::expression(act, 1);
    if (!name || !value) return;
    const int32_t number = designatedLoop(rh, *name);
    const int32_t index = rh->evaluator().get_EventExpressionInt(*value);
    if (CLoop* loop = loopAt(rh, number)) loop->index = index;
}

// Event form: true in the passes of the loop of that name.
bool cndSysOnLoopEvent(tagEVT cnd, CRun* rh, CObject*) {
    const std::optional<eventParam> p = sysparam::expression(cnd, 0);
    if (!p) return false;
    const std::string& name = loopNameOf(rh, *p);
    if (!sameLoopName(name, rh->rh4CurrentFastLoop)) return false;
    rh->rhEvtProg->rh2ActionOn = false;
    return true;
}
