/*
 * Builds, at compile time, four dispatch tables with one entry per object type, and answers
 * whether a type and number have a routine. A table entry is the dispatcher for that type; it
 * turns the record's or token's number into an index and calls through the family's span. Apart
 * from the one for operators, the dispatchers index without checking bounds or null. The has...
 * queries repeat the same index arithmetic with those checks, so they have to accept a code before
 * it is dispatched. A change to a number range or offset must be made in both halves.
 */
#include "events/RoutineTables.h"

#include "events/CExpressionEvaluator.h"
#include "extensions/ExtensionDispatch.h"

namespace {

// Type -7 lands at entry 0, -1 at 6 and 2 at 9. A type below FIRST would wrap to a huge index.
constexpr size_t indexOfType(int type) {
    return static_cast<size_t>(type - objtype::FIRST);
}

// Special types (-7 to -1): conditions at -number-1, actions at number, expressions at
// number + expOffset (1 for the system, whose number -1 is the parenthesis).
template <const RoutineFamily& F>
bool dispatchEventConditionSpecial(tagEVT cnd, CRun* rh, CObject* object) {
    // Number -1 gives entry 0 and -2 gives entry 1; a number of 0 or more would wrap when cast.
    return F.eventConditions[static_cast<size_t>(-cnd.evtNum() - 1)](cnd, rh, object);
}
template <const RoutineFamily& F>
bool dispatchConditionSpecial(tagEVT cnd, CRun* rh, CObject*) {
    // The object passed in is dropped, so the routine sees null whatever the caller supplied.
    return F.conditions[static_cast<size_t>(-cnd.evtNum() - 1)](cnd, rh, nullptr);
}
template <const RoutineFamily& F>
void dispatchActionSpecial(tagEVT act, CRun* rh) {
    F.actions[static_cast<size_t>(act.evtNum())](act, rh);
}
template <const RoutineFamily& F, int expOffset>
void dispatchExpressionSpecial(CExpressionEvaluator& ev) {
    // The offset is added while the number is still signed: with offset 1, number -1 reads entry 0
    // and number 0 reads entry 1.
    F.expressions[static_cast<size_t>(ev.rh4ExpToken.expNum() + expOffset)](ev);
}

// Object types: numbers -1 to -80 and 0 to 79 are common, the others the type's own.
template <const RoutineFamily& F>
bool dispatchEventConditionObject(tagEVT cnd, CRun* rh, CObject* object) {
    const int n = cnd.evtNum();
    // Number -80 is the last common one and reads entry 79.
    if (n >= -COMMON_CONDITIONS)
        return commonRoutines.eventConditions[static_cast<size_t>(-n - 1)](cnd, rh, object);
    // Number -81 gives 81 - 80 - 1 = 0, the first entry of the type's own table.
    return F.eventConditions[static_cast<size_t>(-n - COMMON_CONDITIONS - 1)](cnd, rh, object);
}
template <const RoutineFamily& F>
bool dispatchConditionObject(tagEVT cnd, CRun* rh, CObject*) {
    const int n = cnd.evtNum();
    if (n >= -COMMON_CONDITIONS)
        return commonRoutines.conditions[static_cast<size_t>(-n - 1)](cnd, rh, nullptr);
    return F.conditions[static_cast<size_t>(-n - COMMON_CONDITIONS - 1)](cnd, rh, nullptr);
}
template <const RoutineFamily& F>
void dispatchActionObject(tagEVT act, CRun* rh) {
    const int n = act.evtNum();
    // Number 79 is the last common action; 80 falls through and becomes entry 0 of the own table.
    if (n < COMMON_NUMBERS) return commonRoutines.actions[static_cast<size_t>(n)](act, rh);
    F.actions[static_cast<size_t>(n - COMMON_NUMBERS)](act, rh);
}
template <const RoutineFamily& F>
void dispatchExpressionObject(CExpressionEvaluator& ev) {
    const int n = ev.rh4ExpToken.expNum();
    if (n < COMMON_NUMBERS) return commonRoutines.expressions[static_cast<size_t>(n)](ev);
    F.expressions[static_cast<size_t>(n - COMMON_NUMBERS)](ev);
}

// Extension objects: the common numbers as for any object; the own numbers go to the extension
// object's run object through the extension framework.
bool dispatchEventConditionExtension(tagEVT cnd, CRun* rh, CObject* object) {
    const int n = cnd.evtNum();
    if (n >= -COMMON_CONDITIONS)
        return commonRoutines.eventConditions[static_cast<size_t>(-n - 1)](cnd, rh, object);
    // The record goes on with its number as it stands, not rebased to 0 as for built-in types.
    return extensionEventCondition(cnd, rh, object);
}
bool dispatchConditionExtension(tagEVT cnd, CRun* rh, CObject*) {
    const int n = cnd.evtNum();
    if (n >= -COMMON_CONDITIONS)
        return commonRoutines.conditions[static_cast<size_t>(-n - 1)](cnd, rh, nullptr);
    return extensionCondition(cnd, rh);
}
void dispatchActionExtension(tagEVT act, CRun* rh) {
    const int n = act.evtNum();
    if (n < COMMON_NUMBERS) return commonRoutines.actions[static_cast<size_t>(n)](act, rh);
    extensionAction(act, rh);
}
void dispatchExpressionExtension(CExpressionEvaluator& ev) {
    const int n = ev.rh4ExpToken.expNum();
    if (n < COMMON_NUMBERS) return commonRoutines.expressions[static_cast<size_t>(n)](ev);
    extensionExpression(ev);
}

// Type 0 in operand position: the unary operators at number / 2. A token without a unary
// routine (a separator, the end, an operator) only meets here when a routine reads more
// arguments than it was given; it gives integer 0.
void dispatchExpressionOperator(CExpressionEvaluator& ev) {
    // Unary routines are stored at half the token number, so number 4 reads entry 2.
    const int index = ev.rh4ExpToken.expNum() / 2;
    const auto& unary = operatorRoutines.expressions;
    // The table may have empty entries, so the bounds are tested first and then the entry itself.
    if (index >= 0 && static_cast<size_t>(index) < unary.size() &&
        unary[static_cast<size_t>(index)]) {
        unary[static_cast<size_t>(index)](ev);
        return;
    }
    // A result must still be left in the current slot, because the enclosing expression goes on to
    // read it.
    ev.result().forceInt(0);
}

// Four empty spans for types that have just the common routines. The queries then refuse an own
// number through the ordinary bounds test, with no null family to handle.
const RoutineFamily noOwnRoutines{};

// One row per type. The two condition fields have the same type, so swapping them would compile
// and silently exchange raised and polled evaluation.
struct Dispatchers {
    CndRoutine eventCondition;
    CndRoutine condition;
    ActRoutine action;
    ExpRoutine expression;
};

// The family is a template argument, so it is bound by address and its spans are read at the call.
// That lets the rows be constant although the families are defined elsewhere.
template <const RoutineFamily& F, int expOffset = 0>
constexpr Dispatchers special() {
    return {dispatchEventConditionSpecial<F>, dispatchConditionSpecial<F>, dispatchActionSpecial<F>,
            dispatchExpressionSpecial<F, expOffset>};
}

template <const RoutineFamily& F>
constexpr Dispatchers object() {
    return {dispatchEventConditionObject<F>, dispatchConditionObject<F>, dispatchActionObject<F>,
            dispatchExpressionObject<F>};
}

// Every type's four dispatchers; empty entries are null.
constexpr std::array<Dispatchers, objtype::COUNT> byType = [] {
    // Value initialisation makes every pointer null, which is what types without routines, such as
    // 8, keep.
    std::array<Dispatchers, objtype::COUNT> t{};
    t[indexOfType(objtype::PLAYER)] = special<playerRoutines>();
    t[indexOfType(objtype::KEYBOARD)] = special<keyboardRoutines>();
    t[indexOfType(objtype::CREATE)] = special<createRoutines>();
    t[indexOfType(objtype::TIMER)] = special<timerRoutines>();
    t[indexOfType(objtype::STORYBOARD)] = special<storyboardRoutines>();
    t[indexOfType(objtype::SOUND)] = special<soundRoutines>();
    t[indexOfType(objtype::SYSTEM)] = special<systemRoutines, 1>();
    // Sets the expression alone; the condition and action entries of this type stay null.
    t[indexOfType(objtype::OPERATORS)].expression = dispatchExpressionOperator;
    t[indexOfType(objtype::ACTIVE)] = object<activeRoutines>();
    t[indexOfType(objtype::TEXT)] = object<textRoutines>();
    t[indexOfType(objtype::QUESTION)] = object<questionRoutines>();
    t[indexOfType(objtype::SCORE)] = object<noOwnRoutines>();
    t[indexOfType(objtype::LIVES)] = object<noOwnRoutines>();
    t[indexOfType(objtype::COUNTER)] = object<counterRoutines>();
    t[indexOfType(objtype::SUBAPP)] = object<subAppRoutines>();
    // Types 32 to 127 share the same four functions, as no family is chosen here by type.
    for (int type = objtype::FIRST_EXTENSION; type <= objtype::LAST; ++type)
        t[indexOfType(type)] = {dispatchEventConditionExtension, dispatchConditionExtension,
                                dispatchActionExtension, dispatchExpressionExtension};
    return t;
}();

// Turns the rows into one array per kind of routine. R alone can't tell the two condition columns
// apart, so the member pointer selects the field.
template <class R, R Dispatchers::*field>
constexpr std::array<R, objtype::COUNT> column() {
    std::array<R, objtype::COUNT> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = byType[i].*field;
    return t;
}

// The index is signed so that a negative one is refused before the cast; the entry is read last,
// once the index is known to be in range.
template <class R>
bool present(std::span<const R> table, int index) {
    return index >= 0 && static_cast<size_t>(index) < table.size() &&
           table[static_cast<size_t>(index)] != nullptr;
}

// Covers types -7 to -1. Callers dereference familyOf for these without a null test, so each type
// in the range needs a case there.
bool isSpecial(int type) {
    return type >= objtype::PLAYER && type <= objtype::SYSTEM;
}
bool isExtension(int type) {
    return type >= objtype::FIRST_EXTENSION && type <= objtype::LAST;
}

}  // namespace

// constinit makes the compiler reject any run-time initialisation, so the four tables are usable
// even while other globals are being constructed.
constinit const CndDispatchTable eventConditionDispatch =
    column<CndRoutine, &Dispatchers::eventCondition>();
constinit const CndDispatchTable conditionDispatch = column<CndRoutine, &Dispatchers::condition>();
constinit const ActDispatchTable actionDispatch = column<ActRoutine, &Dispatchers::action>();
constinit const ExpDispatchTable expressionDispatch =
    column<ExpRoutine, &Dispatchers::expression>();

// Must name the same family for each type as byType does, or a query would approve a number that
// dispatch looks up in another table. Extension types get null.
const RoutineFamily* familyOf(int type) {
    switch (type) {
        case objtype::PLAYER:
            return &playerRoutines;
        case objtype::KEYBOARD:
            return &keyboardRoutines;
        case objtype::CREATE:
            return &createRoutines;
        case objtype::TIMER:
            return &timerRoutines;
        case objtype::STORYBOARD:
            return &storyboardRoutines;
        case objtype::SOUND:
            return &soundRoutines;
        case objtype::SYSTEM:
            return &systemRoutines;
        case objtype::OPERATORS:
            return &operatorRoutines;
        case objtype::ACTIVE:
            return &activeRoutines;
        case objtype::TEXT:
            return &textRoutines;
        case objtype::QUESTION:
            return &questionRoutines;
        case objtype::SCORE:
        case objtype::LIVES:
            return &noOwnRoutines;
        case objtype::COUNTER:
            return &counterRoutines;
        case objtype::SUBAPP:
            return &subAppRoutines;
        default:
            return nullptr;
    }
}

bool hasCommonRoutines(int type) {
    // Type 8 lies between the range and SUBAPP, and has no common routines.
    return (type >= objtype::ACTIVE && type <= objtype::COUNTER) || type == objtype::SUBAPP ||
           isExtension(type);
}

// Requires an entry in both condition tables, since the answer doesn't say whether the condition
// will be raised or polled.
bool hasConditionRoutine(int type, int number) {
    if (number >= 0) return false;
    if (isSpecial(type)) {
        const RoutineFamily& f = *familyOf(type);
        return present(f.eventConditions, -number - 1) && present(f.conditions, -number - 1);
    }
    if (!hasCommonRoutines(type)) return false;
    if (number >= -COMMON_CONDITIONS)
        return present(commonRoutines.eventConditions, -number - 1) &&
               present(commonRoutines.conditions, -number - 1);
    // Has to come before the dereference below, because familyOf gives null for extension types.
    if (isExtension(type)) return true;
    const RoutineFamily& f = *familyOf(type);
    const int index = -number - COMMON_CONDITIONS - 1;
    return present(f.eventConditions, index) && present(f.conditions, index);
}

bool hasActionRoutine(int type, int number) {
    if (number < 0) return false;
    if (isSpecial(type)) return present(familyOf(type)->actions, number);
    if (!hasCommonRoutines(type)) return false;
    if (number < COMMON_NUMBERS) return present(commonRoutines.actions, number);
    // The extension test comes first and short-circuits, which keeps the null family from being
    // dereferenced.
    return isExtension(type) || present(familyOf(type)->actions, number - COMMON_NUMBERS);
}

bool hasExpressionRoutine(int type, int number) {
    // SYSTEM also counts as special, so it is handled first to apply its offset: number -1 checks
    // entry 0, and -2 gives -1 and is refused.
    if (type == objtype::SYSTEM) return present(systemRoutines.expressions, number + 1);
    if (isSpecial(type)) return present(familyOf(type)->expressions, number);
    // The sign is tested before halving, because -1 / 2 rounds to 0 and would pass as entry 0.
    if (type == objtype::OPERATORS)
        return number >= 0 && present(operatorRoutines.expressions, number / 2);
    if (!hasCommonRoutines(type) || number < 0) return false;
    if (number < COMMON_NUMBERS) return present(commonRoutines.expressions, number);
    return isExtension(type) || present(familyOf(type)->expressions, number - COMMON_NUMBERS);
}

bool hasBinaryOperator(int32_t code) {
    // The shift drops the low 16 bits and halves the rest: 0x00020000 gives entry 1 and 0x00040000
    // gives entry 2.
    return expcode::isOperator(code) && present(binaryOperators, code >> 17);
}
