#pragma once
// The readers of an extension condition's or action's parameters. The event engine initialises
// the run's one reader of each kind with the record about to run; the run object then asks it
// for parameter n (from 0) in the form it expects. Literals are read in place, bounded by the
// parameter's own size; expressions are evaluated by the run's evaluator. A parameter the
// record does not have reads as 0, "" or null.

#include <cstdint>
#include <optional>
#include <string>

#include "base/CFile.h"
#include "events/EventRecords.h"

class CRun;
class CObject;
class CValue;

class CExtParamReader {
  public:
    void initialize(tagEVT record) { event = record; }
    tagEVT record() const { return event; }
    // The parameter n of the record, when it has one; any count, not only 16.
    std::optional<eventParam> param(int n) const;

    int32_t getParamTime(CRun* rh, int n) const;
    int32_t getParamAnimation(CRun* rh, int n) const;
    int32_t getParamNewDirection(CRun* rh, int n) const;
    // 0x00RRGGBB from the event program's 0x00BBGGRR.
    int32_t getParamColour(CRun* rh, int n) const;
    // The 8-bit text of a literal of code 63, else the string expression.
    const std::string& getParamFilename2(CRun* rh, int n) const;
    // The 16-bit word of the parameter's data.
    int16_t getParamShort(int n) const;
    int16_t getParamAltValue(CRun*, int n) const { return getParamShort(n); }
    // The parameter record itself (null pointer when absent).
    eventParam getParamEvery(CRun*, int n) const;
    int32_t getParamExpression(CRun* rh, int n) const;
    const std::string& getParamExpString(CRun* rh, int n) const;
    double getParamExpDouble(CRun* rh, int n) const;
    // The point of a position parameter: (x & 0xFFFF) | (y << 16); 0 when it names no point.
    int32_t getParamPosition(CRun* rh, int n) const;

  protected:
    // A literal of the code read with `literal`, else the integer expression.
    template <class Literal>
    int32_t literalOrExpression(CRun* rh, int n, int16_t code, Literal literal) const;
    // The zero-terminated text of a literal, inside the parameter's data, kept in the run's
    // rhTempString; false when the parameter is not a literal of that code.
    bool literalText(CRun* rh, int n, int16_t code, bool unicode) const;

    tagEVT event{nullptr};
};

class CActExtension : public CExtParamReader {
  public:
    // The object of the parameter's object list on which the action runs now; null when none.
    CObject* getParamObject(CRun* rh, int n) const;
    // A literal of code 40 in the application's string width, else the string expression.
    const std::string& getParamFilename(CRun* rh, int n) const;
    // A reader over the extension data of the parameter (its stored length less 6 bytes, from
    // byte 10); none below a length of 7 or when the length passes the parameter.
    std::optional<CFile> getParamExtension(CRun* rh, int n) const;
    // The four 16-bit values of a zone (x1, y1, x2, y2); null when the parameter is too short.
    const uint8_t* getParamZone(CRun* rh, int n) const;
};

class CCndExtension : public CExtParamReader {
  public:
    // The parameter record itself: the condition selects objects itself.
    eventParam getParamObject(CRun*, int n) const { return getParamEvery(nullptr, n); }
    // A literal of code 40 in 8 bits, else the string expression.
    const std::string& getParamFilename(CRun* rh, int n) const;
    // The value (left) against the any-type expression of parameter n by its comparison code.
    bool compareValues(CRun* rh, int n, const CValue& value) const;
    // The time (left) against the parameter's stored time by its comparison code at byte 12.
    bool compareTime(CRun* rh, int n, int32_t time) const;
};
