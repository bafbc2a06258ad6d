// Routine tables of the string object (type 3): no own conditions. The display actions place a
// string at a position, reusing one of the same object info that stands there; the others
// change the paragraph shown, the free string and the colour, and read them.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "base/NumberText.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/Routines.h"
#include "events/routines/ActionOis.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/Create.h"
#include "events/routines/TableBuilder.h"
#include "run/CObject.h"
#include "run/CRun.h"
#include "run/CText.h"

using actionois::forEachOi;
using actionois::lastLayer;
using cndtools::paramAt;

namespace {

using tables::atNumbers;
using tables::filled;

constexpr uint32_t REQUEST_DISPLAY = 0x10;

// The type test comes before the cast, so a null object and an object of another type both give
// null, and callers need a single test.
CText* textOf(CObject* ho) {
    return ho && ho->hoType == objtype::TEXT ? dynamic_cast<CText*>(ho) : nullptr;
}

// Null when the action's object is missing or is not a string; each action routine that uses it
// must test the result before touching the text.
CText* actionText(tagEVT act, CRun* rh) {
    return textOf(rh->rhEvtProg->get_ActionObjects(act));
}

// An evaluator without an event program gives null too, which the expression routines below turn
// into 0 or an empty string.
CText* expressionText(CExpressionEvaluator& ev) {
    return ev.events ? textOf(ev.events->get_ExpressionObjects(ev.rh4ExpToken.expOiList()))
                     : nullptr;
}

// A string without a `ros` part counts as not hidden.
bool isHidden(const CText& t) {
    return t.ros && (t.ros->rsFlags & CRSpr::RSFLAG_HIDDEN);
}

void refresh(CText& t) {
    if (t.roc) t.roc->rcChanged = true;
    t.modif();
}

// txtChange, and a refresh when it asks for one.
void changeParagraph(CText& t, int32_t n) {
    if (t.txtChange(n)) refresh(t);
}

// Shows the paragraph at the position in the string of that object info already there, or in a
// new one; the string, or null.
CText* txtCreateFromParam(tagEVT act, CRun* rh, int16_t oi, int32_t paragraph) {
    PositionResult pos;
    // An unreadable position ends the call before any object is changed or created.
    if (!readPositionAt(act, 0, rh, REQUEST_DISPLAY, pos)) return nullptr;
    int32_t seen = 0;
    for (const auto& slot : rh->rhObjectList) {
        // The list can hold empty slots, so the loop counts the objects met and stops once all are
        // seen: with 3 objects in slots 0, 2 and 5 it ends at slot 6.
        if (seen >= rh->rhNObjects) break;
        if (!slot) continue;
        ++seen;
        // Reuse needs the same object info and exactly the same x and y; a string one pixel away
        // is passed over and a new one is made.
        CText* t = slot->hoOi == oi ? textOf(slot.get()) : nullptr;
        if (!t || t->getX() != pos.x || t->getY() != pos.y) continue;
        if (t->ros) t->ros->obShow();
        t->hoFlags &= static_cast<uint16_t>(~CObject::HOF_NOCOLLISION);
        // -2 is neither a paragraph index nor the -1 used for the free string, so the stored index
        // differs from both before txtChange runs. Its result is not consulted here: the refresh
        // follows in every case.
        t->rsMini = -2;
        t->txtChange(paragraph);
        refresh(*t);
        // Ends any blinking left by an earlier display; display() sets the interval again
        // afterwards when one is wanted.
        if (t->ros) {
            t->ros->rsFlash = 0;
            t->ros->rsFlags |= CRSpr::RSFLAG_VISIBLE;
        }
        return t;
    }
    // A negative number means that no object was created.
    const int number = rh->f_CreateObject(-1, oi, pos.x, pos.y, 0, 0, lastLayer(rh), -1);
    CText* t = number < 0 ? nullptr : textOf(rh->getObject(number));
    if (t) t->txtChange(paragraph);
    return t;
}

// Both display actions; a positive interval makes the strings blink.
void display(tagEVT act, CRun* rh, int32_t interval) {
    const int32_t paragraph = paramAt(act, 1, 2).dataShort(0);
    forEachOi(act, rh, [&](int16_t oi) {
        CText* t = txtCreateFromParam(act, rh, oi, paragraph);
        // An interval of -1 leaves the blinking state alone. This has to come after
        // txtCreateFromParam, which zeroes rsFlash on a reused string.
        if (t && interval >= 0 && t->ros) {
            t->ros->rsFlash = interval;
            t->ros->rsFlashCpt = interval;
        }
    });
}

void actTxtDestroy(tagEVT act, CRun* rh) {
    CText* t = actionText(act, rh);
    if (t) t->destroyOrHide(rh);
}

void actTxtDisplay(tagEVT act, CRun* rh) {
    display(act, rh, -1);
}

void actTxtDisplayFlash(tagEVT act, CRun* rh) {
    display(act, rh, paramAt(act, 2, 4).dataInt(0));
}

void actTxtSetColour(tagEVT act, CRun* rh) {
    CText* t = actionText(act, rh);
    if (!t) return;
    // The colour is either a constant or an expression, and both are stored unconverted. Only
    // modif() follows, so rcChanged stays as it was.
    const eventParam p = paramAt(act, 0, 4);
    t->rsTextColor =
        p.evpCode() == paramcode::COLOUR ? p.dataInt(0) : rh->evaluator().get_EventExpressionInt(p);
    t->modif();
}

void actTxtSetParagraph(tagEVT act, CRun* rh) {
    CText* t = actionText(act, rh);
    if (!t) return;
    const eventParam p = paramAt(act, 0, 2);
    // A constant counts paragraphs from 0 and an expression from 1: constant 2 and expression 3
    // both give index 2. Expression 0 gives -1, the free string.
    const int32_t n = p.evpCode() == paramcode::PARAGRAPH
                          ? p.dataShort(0)
                          : rh->evaluator().get_EventExpressionInt(p) - 1;
    changeParagraph(*t, n);
}

void actTxtPrevParagraph(tagEVT act, CRun* rh) {
    // Stops at the first paragraph: index 2 goes to 1, while 1, 0 and -1 all give 0.
    if (CText* t = actionText(act, rh)) changeParagraph(*t, t->rsMini < 2 ? 0 : t->rsMini - 1);
}

void actTxtNextParagraph(tagEVT act, CRun* rh) {
    // From index -1 this moves to paragraph 0; the new index goes to txtChange without an upper
    // limit here.
    if (CText* t = actionText(act, rh)) changeParagraph(*t, t->rsMini + 1);
}

void actTxtShowAltString(tagEVT act, CRun* rh) {
    if (CText* t = actionText(act, rh)) changeParagraph(*t, -1);
}

void actTxtSetString(tagEVT act, CRun* rh) {
    CText* t = actionText(act, rh);
    if (!t) return;
    // The new text is stored before the switch to it with -1. The refresh depends on visibility
    // and not on txtChange's answer, since the text can differ while the index stays the same.
    t->txtSetString(rh->evaluator().get_EventExpressionString(paramAt(act, 0)));
    t->txtChange(-1);
    if (!isHidden(*t)) refresh(*t);
}

void expTxtParagraphIndex(CExpressionEvaluator& ev) {
    const CText* t = expressionText(ev);
    // Counted from 1, matching the expression form of actTxtSetParagraph; index -1 reads as 0, as
    // does a missing object.
    ev.result().forceInt(t ? t->rsMini + 1 : 0);
}

void expTxtText(CExpressionEvaluator& ev) {
    const CText* t = expressionText(ev);
    ev.result().forceString(t ? t->rsTextBuffer : std::string());
}

// Below 0 (and for a string without paragraphs): the free string; past the last paragraph: the
// last one.
void expTxtParagraphText(CExpressionEvaluator& ev) {
    // The object is looked up first because its list comes from the current token. The argument is
    // then evaluated even without an object, so that the evaluator still moves past it.
    const CText* t = expressionText(ev);
    ev.nextToken();
    const int32_t n = ev.get_ExpressionInt();
    if (!t) return ev.result().forceString("");
    // This test also keeps the upper limit below from going negative. With 3 paragraphs, argument
    // 7 gives index 2.
    if (n < 0 || t->rsMaxi <= 0) return ev.result().forceString(t->rsTextBuffer);
    ev.result().forceString(t->paragraphText(std::min(n, t->rsMaxi - 1)));
}

void expTxtValue(CExpressionEvaluator& ev) {
    const CText* t = expressionText(ev);
    if (!t) return ev.result().forceInt(0);
    const numtext::ParsedNumber n = numtext::stringToValue(t->rsTextBuffer);
    if (n.isDouble)
        ev.result().forceDouble(n.doubleValue);
    else
        ev.result().forceInt(n.intValue);
}

void expTxtParagraphCount(CExpressionEvaluator& ev) {
    const CText* t = expressionText(ev);
    ev.result().forceInt(t ? t->rsMaxi : 0);
}

constexpr std::array<CndRoutine, 0> eventConditions{};
constexpr std::array<CndRoutine, 0> conditions{};
// The position in the array is the action number, from 0 for destroy to 8 for set string, so
// reordering or inserting entries changes what existing events call.
constexpr std::array<ActRoutine, 9> actions{
    actTxtDestroy,       actTxtDisplay,       actTxtDisplayFlash,
    actTxtSetColour,     actTxtSetParagraph,  actTxtPrevParagraph,
    actTxtNextParagraph, actTxtShowAltString, actTxtSetString};
constexpr std::array<ExpRoutine, 5> expressions{
    expTxtParagraphIndex, expTxtText, expTxtParagraphText, expTxtValue, expTxtParagraphCount};

}  // namespace

constinit const RoutineFamily textRoutines{eventConditions, conditions, actions, expressions};
