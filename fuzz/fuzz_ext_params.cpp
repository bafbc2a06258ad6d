// Reads every parameter of a fuzzed extension action and condition with every reader: the
// literals must be read inside their parameter (texts, extension data, zones, times), whatever
// sizes and codes the record holds. The first byte is the parameter count (up to 40, past the
// 16 the readers once held); each parameter is then a code byte, a length byte and that many
// data bytes. Expression codes are turned into code 0: the engine evaluates only programs its
// load check accepted, which the event-run fuzzer covers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PxtWriter.h"
#include "app/CRunApp.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "extensions/CExtParams.h"
#include "run/CRun.h"

namespace {

std::vector<uint8_t> record(const uint8_t* data, size_t size, bool condition, int& count) {
    ByteWriter w;
    w.i16(0);  // size, written last
    w.i16(32);
    w.i16(condition ? -81 : 80);
    w.i16(0);   // oi
    w.i16(-1);  // oiList
    w.u8(0);
    w.u8(0);
    size_t at = 1;
    count = size > 0 ? data[0] % 41 : 0;
    w.u8(static_cast<uint8_t>(count));
    w.u8(0);
    if (condition) w.i16(0);
    for (int i = 0; i < count; ++i) {
        int16_t code = at < size ? data[at++] % 128 : 0;
        if (paramcode::isExpression(code)) code = 0;
        const size_t length = at < size ? data[at++] % 64 : 0;
        w.i16(static_cast<int16_t>(4 + length));
        w.i16(code);
        for (size_t j = 0; j < length; ++j) w.u8(at < size ? data[at++] : 0);
    }
    w.bytes[0] = static_cast<uint8_t>(w.bytes.size() & 0xFF);
    w.bytes[1] = static_cast<uint8_t>(w.bytes.size() >> 8);
    return w.bytes;
}

template <class Reader>
void readAll(Reader& r, CRun& rh, int count) {
    for (int n = 0; n <= count + 1; ++n) {
        (void)r.getParamTime(&rh, n);
        (void)r.getParamAnimation(&rh, n);
        (void)r.getParamNewDirection(&rh, n);
        (void)r.getParamColour(&rh, n);
        (void)r.getParamFilename(&rh, n);
        (void)r.getParamFilename2(&rh, n);
        (void)r.getParamShort(n);
        (void)r.getParamExpression(&rh, n);
        (void)r.getParamExpString(&rh, n);
        (void)r.getParamExpDouble(&rh, n);
        (void)r.getParamPosition(&rh, n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    CRunApp app;
    CRun rh(&app);
    CEventProgram program(&app);
    rh.setEventProgram(&program);
    for (bool unicode : {false, true}) {
        app.bUnicode = unicode;
        int count = 0;
        std::vector<uint8_t> act = record(data, size, false, count);
        CActExtension action;
        action.initialize(tagEVT(act.data()));
        readAll(action, rh, count);
        for (int n = 0; n <= count + 1; ++n) {
            if (auto file = action.getParamExtension(&rh, n))
                while (file->remaining() > 0) (void)file->readAByte();
            if (const uint8_t* zone = action.getParamZone(&rh, n)) (void)zone[7];
        }
        std::vector<uint8_t> cnd = record(data, size, true, count);
        CCndExtension condition;
        condition.initialize(tagEVT(cnd.data()));
        readAll(condition, rh, count);
        for (int n = 0; n <= count + 1; ++n) {
            (void)condition.compareTime(&rh, n, 500);
            (void)condition.compareValues(&rh, n, CValue(1));
        }
    }
    return 0;
}
