#pragma once
// The expression evaluator of the running frame: the result and operator stacks, the current
// token, the pool of temporary values, and the operator-precedence pass over an expression's
// tokens. The run header owns the one instance and lends it to every routine that evaluates.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/CValue.h"
#include "events/EventRecords.h"

class CRun;
class CEventProgram;

class CExpressionEvaluator {
  public:
    // Entries of each stack; the deepest index an expression may reach is 159.
    static constexpr int STACK_SIZE = 160;
    // The temporary-value pool grows by this many slots.
    static constexpr int TEMP_VALUES_STEP = 200;

    explicit CExpressionEvaluator(CRun* rh = nullptr, CEventProgram* program = nullptr)
        : rhPtr(rh), events(program) {}
    CExpressionEvaluator(const CExpressionEvaluator&) = delete;
    CExpressionEvaluator& operator=(const CExpressionEvaluator&) = delete;

    // One level from the current token up to the first token that is neither operand nor
    // operator, which is left current. The result is a stack entry, valid until the next
    // evaluation reaches it.
    CValue& getExpression();

    // Top-level evaluations of an expression parameter.
    CValue& get_EventExpressionAny(eventParam param);  // a temporary copy
    CValue& get_EventExpressionAnyNoCopy(eventParam param);
    int32_t get_EventExpressionInt(eventParam param);
    double get_EventExpressionDouble(eventParam param);
    const std::string& get_EventExpressionString(eventParam param);  // a temporary copy
    const std::string& get_EventExpressionStringNoCopy(eventParam param);

    // Sub-expressions at the current token (the arguments of functions).
    int32_t get_ExpressionInt();
    double get_ExpressionDouble();
    const std::string& get_ExpressionString();
    const std::string& get_ExpressionStringNoCopy();
    CValue& get_ExpressionAny();
    CValue& get_ExpressionAnyNoCopy();

    // The first value against the second by a comparison code (0 =, 1 <>, 2 <=, 3 <, 4 >=,
    // 5 >); any other code is false.
    static bool compareValues(const CValue& first, const CValue& second, int16_t comparison);

    // For the routines: the current result slot, the step to the next token (never past the end
    // token, so a routine that reads more arguments than it was given stays inside its
    // expression), the operand at the current token, a nested level whose value goes into the
    // current slot, and the string constants of the program.
    CValue& result() { return rh4Results[static_cast<size_t>(rh4PosPile)]; }
    void nextToken() {
        if (!rh4ExpToken.isEnd()) rh4ExpToken = rh4ExpToken.next();
    }
    void evaluateOperand();
    void evaluateNested();
    const std::string& stringConstant(uint16_t index) const;

    // The temporary-value pool: each get takes the next slot and overwrites it; the values stay
    // valid until the position is set back (to the run's rhBaseTempValues).
    CValue& getTempValue(int32_t n);
    CValue& getTempDouble(double x);
    CValue& getTempString(std::string_view text);
    CValue& getTempCValue(const CValue& value);
    void ensureTempValueSpace();
    // Releases the values from the current position to the end.
    void cleanTempValues();

    CRun* rhPtr;
    CEventProgram* events;
    int32_t rh4PosPile = 0;
    std::array<CValue, STACK_SIZE> rh4Results{};
    std::array<int32_t, STACK_SIZE> rh4Operators{};
    tagEXP rh4ExpToken{nullptr};

    std::vector<std::unique_ptr<CValue>> rhTempValues;
    int32_t rhCurTempValue = 0;
    int32_t rhMaxTempValues = 0;

  private:
    CValue& startAt(eventParam param);
    CValue& nextTempSlot();
    void applyOperator(int32_t code);

    // Integer 0, answered when nothing can be evaluated: an expression that would pass the
    // stack's end, or a parameter that holds no expression.
    CValue zeroValue;
    CValue& zero() {
        zeroValue.forceInt(0);
        return zeroValue;
    }
};
