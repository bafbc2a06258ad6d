#pragma once
// Expression parameters compiled once, when the program is assembled: the tokens become a list of
// typed steps in evaluation order (the operands with their data read, the operators where the
// evaluator's precedence applies them), run over a small stack of values without decoding a
// token. An operand without a step of its own (a function, an extension's expression) stays a
// token that the evaluator runs in place, its arguments with it; an expression whose tokens
// cannot all be placed so (a function whose argument count is not known) is not compiled and the
// evaluator runs it whole.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "events/CValue.h"
#include "events/EventRecords.h"

class CExpressionEvaluator;
class CObject;

class CompiledExpression {
  public:
    // The tokens of an expression parameter, as assembly leaves them (object lists and string
    // indexes resolved); false, with nothing kept, when they cannot be compiled.
    bool compile(eventParam param);

    // No step reads an object or runs a token: the value is the same for every object of an
    // event, and evaluating it has no effect.
    bool objectFree() const { return !readsObjects && !runsTokens; }
    // Every step reading an object reads one of `oiList`, and no step runs a token: given that
    // object, the value needs nothing of the selection or the iteration.
    bool readsOnly(int16_t oiList) const;

    // The value, as the evaluator gives it at the top level. A step reading an object of
    // `subjectOiList` reads `subject` when there is one; any other asks the event program for the
    // object its token refers to. The value stays valid until this expression is evaluated again.
    const CValue& evaluate(CExpressionEvaluator& ev, const CObject* subject = nullptr,
                           int16_t subjectOiList = -1);

  private:
    enum class Op : uint8_t { Int, Double, String, Global, Value, X, Y, Token, Negate, Binary };
    struct Step {
        Op op = Op::Int;
        uint8_t binary = 0;   // the operator's routine number (code >> 17)
        int16_t oiList = -1;  // the object list of an object step
        int32_t number = 0;   // integer constant, value or global index, string index
        double real = 0;
        const uint8_t* token = nullptr;  // the token run in place
    };

    bool compileLevel(tagEXP& at, int depth);
    bool compileOperand(tagEXP& at, int depth);
    bool compileToken(tagEXP& at, int depth);
    void push(Step step);
    const CObject* objectOf(CExpressionEvaluator& ev, const Step& step, const CObject* subject,
                            int16_t subjectOiList) const;

    std::vector<Step> steps;
    std::vector<CValue> stack;
    const uint8_t* endToken = nullptr;
    size_t depthNow = 0;
    bool readsObjects = false;
    bool runsTokens = false;
};

// The compiled expressions of an assembled program, found by their parameter.
class CompiledExpressions {
  public:
    // Compiles the expression parameter and keeps it when it compiles.
    void add(eventParam param);
    void clear();
    // The compiled form of a parameter; null when it has none.
    CompiledExpression* find(eventParam param) {
        const auto it = byParam.find(param.ptr);
        return it == byParam.end() ? nullptr : &expressions[it->second];
    }

  private:
    std::vector<CompiledExpression> expressions;
    std::unordered_map<const uint8_t*, size_t> byParam;
};
