// Assembly of the event lists: the order of the steps, the resolution of the program's object
// references and string constants, and the fast-loop names of the loop actions.
#include "events/CEventAssembly.h"

#include "app/CLOList.h"
#include "app/CRunFrame.h"
#include "base/TextEncoding.h"
#include "events/CEventProgram.h"
#include "events/routines/Create.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"

namespace {
constexpr int16_t ACT_START_LOOP = 14, ACT_STOP_LOOP = 15, ACT_SET_LOOP_INDEX = 16;
// A child-objects parameter: the child-list word, then (oi, oiList) pairs ended by an oi of -1.
constexpr int CHILD_PAIRS = 4;
}  // namespace

// Without a run the program is left not ready. The CEventAssembly lives for this one statement, so
// its counters and lists start fresh on each assembly, while the results stay in the program and
// the run.
void CEventProgram::assemblePrograms() {
    bReady = false;
    if (!rhPtr) return;
    CEventAssembly(*this, *rhPtr).assemble();
}

// The order matters. References are resolved before the steps that read object lists, and blocks
// are laid out before entries are counted into their slots. The groups are walked twice: the first
// pass gives the counts from which allocateLists sizes the lists, the second writes the entries.
void CEventAssembly::assemble() {
    resetObjectInfos();
    resolveRecords();
    ev.findConditionRuns();
    setGroupFlags();
    renumbering = numberForEachLoops();
    layoutBlocks();
    listGroups(Pass::Count);
    allocateLists();
    listGroups(Pass::Fill);
    objectInfoData();
    linkObjects();
    finish();
}

void CEventAssembly::resetObjectInfos() {
    ev.rh2ActionCount = 0;
    for (auto& oil : run.rhOiList) {
        if (oil->oilOi == -1) continue;
        oil->oilActionCount = -1;
        oil->oilLimitFlags = 0;
        oil->oilLimitList = -1;
    }
    // A previous assembly not yet released is replaced.
    ev.listPointers.clear();
    ev.eventPointers.clear();
    ev.limitBuffer.clear();
    ev.rhEvents.fill(nullptr);
    ev.rhEventAlways = nullptr;
    ev.rh4TimerEventsBase = nullptr;
    ev.colBuffer.clear();
    ev.compiledExpressions.clear();
    ev.conditionRuns.clear();
    // Strings are converted only while the string list is empty. On a later assembly the tokens
    // already hold indexes into that list, which is why it is not cleared here; converting again
    // would read an index as text.
    convertStrings = ev.allocatedStrings.empty();
}

// Gives null for an index outside the list, so callers test the result instead of the range.
CObjInfo* CEventAssembly::oilAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= run.rhOiList.size()) return nullptr;
    return run.rhOiList[static_cast<size_t>(index)].get();
}

std::vector<CObjInfo*> CEventAssembly::objectInfos(int16_t oiList) const {
    std::vector<CObjInfo*> list;
    if (oiList == -1) return list;
    if (oiList >= 0) {
        if (CObjInfo* oil = oilAt(oiList)) list.push_back(oil);
        return list;
    }
    // A negative list other than -1 is a qualifier, whose low 15 bits index the table: 0x8002
    // selects entry 2.
    const size_t q = static_cast<uint16_t>(oiList) & 0x7FFF;
    if (q >= ev.qualToOiListFull.size()) return list;
    const CQualToOiList& full = ev.qualToOiListFull[q];
    // Entries come in pairs, hence the step of 2; the object info's index is read at the first
    // position of each. Indexes that oilAt doesn't find are left out.
    for (int32_t pos = 0; pos + 1 < full.nQoi; pos += 2)
        if (CObjInfo* oil = oilAt(full.indexAt(pos))) list.push_back(oil);
    return list;
}

std::optional<CEventAssembly::ObjectSide> CEventAssembly::objectParam(tagEVT record, int n) const {
    // The first value is the list that resolveParam writes, so it is current only after
    // resolveRecords has passed this record.
    const std::optional<eventParam> p = findParam(record, n);
    if (!p || p->evpCode() != paramcode::OBJECT) return std::nullopt;
    return ObjectSide{p->dataShort(0), p->dataShort(2), p->dataShort(4)};
}

std::optional<std::string> CEventAssembly::constantName(eventParam param) const {
    if (!paramcode::isExpression(param.evpCode())) return std::nullopt;
    const tagEXP token = param.firstToken();
    // The constant must be the whole expression: a token after it, as in a concatenation, means
    // the name is known only at run time.
    if (token.expCode() != expcode::STRING_CONST || !token.next().isEnd()) return std::nullopt;
    // Read as unsigned because convertString stores the index in 16 bits: 40000 is kept as -25536
    // and comes back as 40000.
    const size_t index = static_cast<uint16_t>(token.expShort(tagEXP::HEADER_SIZE));
    if (index >= ev.allocatedStrings.size()) return std::nullopt;
    return ev.allocatedStrings[index];
}

void CEventAssembly::resolveRecords() {
    for (tagEVG g = ev.firstGroup(); !g.isEnd(); g = g.next()) {
        tagEVT record = g.firstCondition();
        // The actions directly follow the conditions, so one walk covers both.
        for (int i = 0; i < g.evgNCond() + g.evgNAct(); ++i, record = record.next()) {
            record.setEvtFlags(record.evtFlags() & ~tagEVT::ACTFLAGS_BAD);
            // Negative types are not objects and have no object list to look up.
            if (record.evtType() >= 0)
                record.setEvtOiList(ev.get_OiListOffset(record.evtOi(), record.evtType()));
            eventParam p = record.firstParam();
            for (int k = 0; k < record.evtNParams(); ++k, p = p.next()) resolveParam(record, p);
            // Comes after the parameters are resolved, since constantName needs the string index
            // that convertString leaves in the token.
            if (!record.isCondition() && record.evtType() == objtype::SYSTEM)
                registerLoopNames(record);
        }
    }
}

void CEventAssembly::resolveParam(tagEVT record, eventParam p) {
    const int16_t code = p.evpCode();
    if (code == paramcode::OBJECT) {
        p.setDataShort(0, ev.get_OiListOffset(p.dataShort(2), p.dataShort(4)));
    } else if (paramcode::isExpression(code)) {
        resolveExpression(p);
        // Added after its tokens are resolved, so they already hold their object lists and string
        // indexes.
        ev.compiledExpressions.add(p);
    } else if (paramcode::isPosition(code)) {
        if (code == paramcode::CREATE) {
            // The stored handle stays when there is no frame list or no level object matches. A
            // negative object gives -1; otherwise the first level object of type 2 or above with
            // that object info wins.
            int16_t handle = p.dataShort(position::OFF_LEVEL_OBJECT);
            if (record.evtOi() < 0) {
                handle = -1;
            } else if (run.rhFrame && run.rhFrame->LOList) {
                for (const CLO& lo : run.rhFrame->LOList->list)
                    if (lo.loType >= 2 && lo.loOiHandle == record.evtOi()) {
                        handle = lo.loHandle;
                        break;
                    }
            }
            p.setDataShort(position::OFF_LEVEL_OBJECT, handle);
        }
        const int16_t parent = p.dataShort(position::OFF_PARENT);
        if (parent != -1)
            p.setDataShort(position::OFF_PARENT_LIST,
                           ev.get_OiListOffset(parent, p.dataShort(position::OFF_PARENT_TYPE)));
    } else if (code == paramcode::RUNTIME_WORD) {
        p.setDataInt(0, 0);
    } else if (code == paramcode::CHILD_OBJECTS) {
        // The load check found the -1 end inside the parameter.
        for (int at = CHILD_PAIRS; p.dataShort(at) != -1; at += 4)
            p.setDataShort(at + 2, ev.get_OiListOffset(p.dataShort(at), objtype::ACTIVE));
    }
}

void CEventAssembly::resolveExpression(eventParam p) {
    for (tagEXP token = p.firstToken(); !token.isEnd(); token = token.next()) {
        // Tokens of a positive type name an object and get its list; string constants are looked
        // for only among the others.
        if (token.expType() > 0)
            token.setExpOiList(ev.get_OiListOffset(token.expOi(), token.expType()));
        else if (convertStrings && token.expCode() == expcode::STRING_CONST)
            convertString(token);
    }
}

// The text (zero-terminated, 8-bit Windows-1252 or 16-bit units as the file's strings are)
// joins the string list and the token keeps its index there.
void CEventAssembly::convertString(tagEXP token) {
    const size_t size = static_cast<size_t>(token.expSize() - tagEXP::HEADER_SIZE);
    const uint8_t* data = token.data();
    std::string text;
    if (ev.bUnicode) {
        std::vector<uint16_t> units;
        // Units are put together low byte first, and an odd last byte is ignored. The text ends at
        // the first zero unit or with the token.
        for (size_t i = 0; i + 1 < size; i += 2) {
            const uint16_t unit = static_cast<uint16_t>(data[i] | data[i + 1] << 8);
            if (unit == 0) break;
            units.push_back(unit);
        }
        text = text::fromUtf16(units);
    } else {
        size_t length = 0;
        while (length < size && data[length] != 0) ++length;
        text = text::fromWindows1252({data, length});
    }
    // The index overwrites the first two bytes of the text, so this must follow the decoding. It
    // is the list's size before the push; equal strings each get an entry of their own.
    token.setExpShort(tagEXP::HEADER_SIZE, static_cast<int16_t>(ev.allocatedStrings.size()));
    ev.allocatedStrings.push_back(std::move(text));
}

// Loops named by constants exist from the frame's start, so their numbers are fixed before any
// action runs.
void CEventAssembly::registerLoopNames(tagEVT action) {
    const int16_t number = action.evtNum();
    if (number != ACT_START_LOOP && number != ACT_STOP_LOOP && number != ACT_SET_LOOP_INDEX) return;
    std::optional<eventParam> p = findParam(action, 0);
    if (!p) return;
    // Cleared before the name is examined, so a start-loop action with a computed name holds 0 and
    // not a number from an earlier assembly.
    if (number == ACT_START_LOOP && p->evpSize() >= eventParam::HEADER_SIZE + 2)
        p->setDataShort(0, 0);
    const std::optional<std::string> name = constantName(*p);
    if (!name) return;
    run.addFastLoop(*name, nullptr);
    // Stop and set-index actions register the loop too, but only start actions are remembered for
    // numbering. The entry keeps a raw pointer to the parameter, so the event records must not
    // move during the assembly.
    if (number == ACT_START_LOOP) startLoops.push_back({p->ptr, *name});
}
