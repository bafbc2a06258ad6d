/*
 * Decodes the parameters of an extension's action or condition record. Each getter looks up its
 * parameter through param(), then reads a literal from the data or has the evaluator compute an
 * expression; a missing parameter gives a neutral result such as 0, false, null or an empty
 * string. Sizes are checked before raw data is read. Literal texts are decoded into
 * rh->rhTempString, shared by the whole run, so a returned reference keeps its text only until
 * that string is next written.
 */
#include "extensions/CExtParams.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "app/CRunApp.h"
#include "base/TextEncoding.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/routines/Create.h"
#include "run/CRun.h"

namespace {
// Extension data: a 16-bit length at byte 4 counting 6 bytes before the data at byte 10.
constexpr int EXTENSION_HEAD = 6;

// The text getters return references, so the empty result must be an object that outlives the
// call.
const std::string emptyText;

// Bytes of the parameter's data (its size less the header; 0 for a damaged size).
size_t dataBytes(eventParam p) {
    // A size below the header's would be negative, and converted to size_t it would become huge
    // and defeat the length checks made with it.
    const int size = p.evpSize() - eventParam::HEADER_SIZE;
    return size > 0 ? static_cast<size_t>(size) : 0;
}

// The text up to the first zero character, never past `length` bytes.
std::string zeroTerminated(const uint8_t* data, size_t length, bool unicode) {
    if (!unicode) {
        size_t n = 0;
        while (n < length && data[n] != 0) ++n;
        // Single-byte text is taken as Windows-1252.
        return text::fromWindows1252({data, n});
    }
    std::u16string units;
    // Needs two whole bytes per unit, so an odd last byte is dropped: 5 bytes give at most 2
    // units. Building each unit from bytes, low one first, avoids any need for aligned data.
    for (size_t i = 0; i + 1 < length; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) break;
        units.push_back(unit);
    }
    return text::fromUtf16({reinterpret_cast<const uint16_t*>(units.data()), units.size()});
}
}  // namespace

std::optional<eventParam> CExtParamReader::param(int n) const {
    if (!event.ptr) return std::nullopt;
    return findParam(event, n);
}

// `code` marks the literal form, which `literal` reads; any other code is evaluated as an integer
// expression. Only the expression needs `rh`, so a literal can be read without a run.
template <class Literal>
int32_t CExtParamReader::literalOrExpression(CRun* rh, int n, int16_t code, Literal literal) const {
    const auto p = param(n);
    if (!p) return 0;
    if (p->evpCode() == code) return literal(*p);
    return rh ? rh->evaluator().get_EventExpressionInt(*p) : 0;
}

int32_t CExtParamReader::getParamTime(CRun* rh, int n) const {
    return literalOrExpression(rh, n, paramcode::TIMER,
                               [](eventParam p) { return dataBytes(p) >= 4 ? p.dataInt(0) : 0; });
}

int32_t CExtParamReader::getParamAnimation(CRun* rh, int n) const {
    return literalOrExpression(rh, n, paramcode::ANIMATION, [](eventParam p) {
        return dataBytes(p) >= 2 ? int32_t{p.dataShort(0)} : 0;
    });
}

int32_t CExtParamReader::getParamNewDirection(CRun* rh, int n) const {
    return literalOrExpression(rh, n, paramcode::DIRECTIONS, [](eventParam p) {
        return dataBytes(p) >= 2 ? int32_t{p.dataShort(0)} : 0;
    });
}

int32_t CExtParamReader::getParamColour(CRun* rh, int n) const {
    const auto bgr =
        static_cast<uint32_t>(literalOrExpression(rh, n, paramcode::COLOUR, [](eventParam p) {
            return dataBytes(p) >= 4 ? p.dataInt(0) : 0;
        }));
    // Swaps the lowest and third bytes and clears the top one: 0x112233 becomes 0x332211.
    // Expression results are swapped as well as literals.
    return static_cast<int32_t>(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

// On false the temporary string is untouched, and the filename getters fall back to evaluating the
// parameter as an expression.
bool CExtParamReader::literalText(CRun* rh, int n, int16_t code, bool unicode) const {
    const auto p = param(n);
    if (!p || p->evpCode() != code || !rh) return false;
    rh->rhTempString = zeroTerminated(p->data(), dataBytes(*p), unicode);
    return true;
}

const std::string& CExtParamReader::getParamFilename2(CRun* rh, int n) const {
    if (literalText(rh, n, paramcode::FILENAME2, false)) return rh->rhTempString;
    return getParamExpString(rh, n);
}

int16_t CExtParamReader::getParamShort(int n) const {
    const auto p = param(n);
    return p && dataBytes(*p) >= 2 ? p->dataShort(0) : 0;
}

// Returns a view of the parameter inside the event record, so writes through it change the record.
// A missing parameter gives a view of a null pointer, which the caller must test before reading.
eventParam CExtParamReader::getParamEvery(CRun*, int n) const {
    const auto p = param(n);
    return p ? *p : eventParam(nullptr);
}

int32_t CExtParamReader::getParamExpression(CRun* rh, int n) const {
    const auto p = param(n);
    return p && rh ? rh->evaluator().get_EventExpressionInt(*p) : 0;
}

const std::string& CExtParamReader::getParamExpString(CRun* rh, int n) const {
    const auto p = param(n);
    return p && rh ? rh->evaluator().get_EventExpressionString(*p) : emptyText;
}

double CExtParamReader::getParamExpDouble(CRun* rh, int n) const {
    const auto p = param(n);
    if (!p || !rh) return 0;
    const CValue& v = rh->evaluator().get_EventExpressionAnyNoCopy(*p);
    // A string result counts as 0 and is not parsed as a number.
    return v.getType() == CValue::TYPE_STRING ? 0 : v.getDouble();
}

int32_t CExtParamReader::getParamPosition(CRun* rh, int n) const {
    const auto p = param(n);
    if (!p || !rh || !rh->rhEvtProg || !paramcode::isPosition(p->evpCode())) return 0;
    // The position routine reads a whole block: a shorter parameter reads zeros past its end.
    std::array<uint8_t, position::BLOCK_SIZE> block{};
    std::memcpy(block.data(), p->data(), std::min(dataBytes(*p), block.size()));
    PositionResult pos;
    // A position that cannot be resolved gives 0, the same value as the point (0, 0).
    if (!readPositionParam(rh, block.data(), 0, pos)) return 0;
    // Packs x into the low 16 bits and y into the high 16: (100, 50) gives 50 * 65536 + 100 =
    // 3276900. The mask keeps a negative x from spilling into y, and callers must sign-extend each
    // half.
    return static_cast<int32_t>((static_cast<uint32_t>(pos.x) & 0xFFFF) |
                                (static_cast<uint32_t>(pos.y) << 16));
}

CObject* CActExtension::getParamObject(CRun* rh, int n) const {
    const auto p = param(n);
    if (!p || !rh || !rh->rhEvtProg || dataBytes(*p) < 2) return nullptr;
    return rh->rhEvtProg->get_ParamActionObjects(p->dataShort(0), event);
}

const std::string& CActExtension::getParamFilename(CRun* rh, int n) const {
    // Only this filename getter follows the application's Unicode flag; getParamFilename2 and the
    // condition version read single-byte text.
    const bool unicode = rh && rh->rhApp && rh->rhApp->bUnicode;
    if (literalText(rh, n, paramcode::FILENAME, unicode)) return rh->rhTempString;
    return getParamExpString(rh, n);
}

std::optional<CFile> CActExtension::getParamExtension(CRun*, int n) const {
    const auto p = param(n);
    if (!p || dataBytes(*p) < 2) return std::nullopt;
    const int length = p->dataShort(0);
    // The length includes the 6 bytes of the head, so 6 or less, negative values included, means
    // no data.
    if (length <= EXTENSION_HEAD) return std::nullopt;
    const auto bytes = static_cast<size_t>(length - EXTENSION_HEAD);
    // The data starts 6 bytes into the parameter's data; a length past the parameter is refused.
    if (bytes > dataBytes(*p) || dataBytes(*p) - bytes < EXTENSION_HEAD) return std::nullopt;
    return CFile::initWithBytes(p->data() + EXTENSION_HEAD, bytes);
}

const uint8_t* CActExtension::getParamZone(CRun*, int n) const {
    const auto p = param(n);
    // The pointer leads straight into the event record, with at least 8 readable bytes behind it.
    return p && dataBytes(*p) >= 8 ? p->data() : nullptr;
}

const std::string& CCndExtension::getParamFilename(CRun* rh, int n) const {
    if (literalText(rh, n, paramcode::FILENAME, false)) return rh->rhTempString;
    return getParamExpString(rh, n);
}

bool CCndExtension::compareValues(CRun* rh, int n, const CValue& value) const {
    const auto p = param(n);
    if (!p || !rh || dataBytes(*p) < 2) return false;
    // The comparison operator comes from the parameter itself; `value` is the left operand and the
    // evaluated expression the right.
    const int16_t comparison = p->comparison();
    const CValue& right = rh->evaluator().get_EventExpressionAny(*p);
    return CExpressionEvaluator::compareValues(value, right, comparison);
}

bool CCndExtension::compareTime(CRun*, int n, int32_t time) const {
    const auto p = param(n);
    // The time takes bytes 0 to 3 and the comparison operator bytes 8 and 9, hence the minimum of
    // 10. The time is always read as a constant here, never evaluated.
    if (!p || dataBytes(*p) < 10) return false;
    return CExpressionEvaluator::compareValues(CValue(time), CValue(p->dataInt(0)),
                                               p->dataShort(8));
}
