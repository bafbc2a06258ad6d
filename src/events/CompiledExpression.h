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

    // The object an expression is evaluated for: a step reading an object of `oiList` reads
    // `object`, and its alterable values below `width` from `columns` when given (the object's
    // value at index 0 in its object info's column store), without reaching the object.
    struct Subject {
        const CObject* object = nullptr;
        int16_t oiList = -1;
        const CValue* columns = nullptr;
        size_t width = 0;
    };

    // The most subjects of a batch.
    static constexpr size_t BATCH = 64;
    // Subjects of one object list evaluated together: object k with its values at index 0 in
    // the column store (null: read through the object), the store `width` values wide.
    struct Batch {
        const CObject* const* objects = nullptr;
        const CValue* const* columns = nullptr;
        size_t count = 0;  // at most BATCH
        int16_t oiList = -1;
        size_t width = 0;
    };

    // Every step of the batch's subjects at once, each step over all of them: the integer
    // values in `results` (count of them) when every step is one evaluateInts runs and every
    // value read is an integer; false otherwise, and the caller evaluates each subject. The
    // steps read no object but the subject (readsOnly), so the order of the subjects does not
    // change a value.
    bool evaluateIntBatch(CExpressionEvaluator& ev, const Batch& batch, int32_t* results);

    // The value, as the evaluator gives it at the top level. A step reading an object of the
    // subject's object list reads the subject when there is one; any other asks the event
    // program for the object its token refers to. The value stays valid until this expression
    // is evaluated again.
    const CValue& evaluate(CExpressionEvaluator& ev, const Subject& subject);
    const CValue& evaluate(CExpressionEvaluator& ev, const CObject* subject = nullptr,
                           int16_t subjectOiList = -1) {
        return evaluate(ev, Subject{subject, subjectOiList});
    }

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
    const CObject* objectOf(CExpressionEvaluator& ev, const Step& step,
                            const Subject& subject) const;
    const CValue* valueOf(CExpressionEvaluator& ev, const Step& step, const Subject& subject) const;

    std::vector<Step> steps;
    std::vector<CValue> stack;
    const uint8_t* endToken = nullptr;
    size_t depthNow = 0;
    bool readsObjects = false;
    bool runsTokens = false;
    // Every step is an integer constant, a value, X or Y, a minus or a sum, difference or
    // product (evaluateIntBatch can run them).
    bool integerSteps = false;
    std::vector<int32_t> batchStack;  // BATCH values per stack place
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
