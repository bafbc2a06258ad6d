// Loads a fuzzed events chunk: the load and its check must never crash or read outside the
// data, and a program the check accepts must prepare, scan, evaluate every expression and
// assemble its event lists (twice, as a restarted frame does) without leaving its buffers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"
#include "sound/CSoundBank.h"

namespace {

// Handles 1 to 15: actives, counters and one extension.
std::optional<int16_t> typeOf(int16_t handle) {
    if (handle < 1 || handle > 15) return std::nullopt;
    if (handle == 15) return 32;
    return handle < 8 ? 2 : 7;
}

void evaluateAll(CEventProgram& program) {
    CExpressionEvaluator ev(nullptr, &program);
    for (tagEVG g = program.firstGroup(); !g.isEnd(); g = g.next()) {
        tagEVT record = g.firstCondition();
        for (int i = 0; i < g.evgNCond() + g.evgNAct(); ++i, record = record.next()) {
            eventParam p = record.firstParam();
            for (int k = 0; k < record.evtNParams(); ++k, p = p.next())
                if (paramcode::isExpression(p.evpCode())) (void)ev.get_EventExpressionAnyNoCopy(p);
        }
    }
}

// A run whose object infos are the handles typeOf knows, carrying qualifiers 0 to 3 in turn.
void assemble(CEventProgram& program) {
    CRunApp app;
    CRun run(&app);
    run.setEventProgram(&program);
    std::vector<CObjInfo*> lists;
    for (int16_t handle = 1; typeOf(handle); ++handle) {
        auto oil = std::make_unique<CObjInfo>();
        oil->oilOi = handle;
        oil->oilType = *typeOf(handle);
        oil->oilIndex = static_cast<int32_t>(run.rhOiList.size());
        oil->oilOEFlags = handle % 2 ? 0x10 : 0x200;
        oil->oilQualifiers[0] = static_cast<int16_t>(handle & 3);
        lists.push_back(oil.get());
        run.rhOiList.push_back(std::move(oil));
    }
    program.prepareQualifierList(lists);
    program.assemblePrograms();
    program.unBranchPrograms();
    program.prepareProgram();
    program.assemblePrograms();
    run.setEventProgram(nullptr);
    program.setCRun(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    CFile file = CFile::initWithNSDataNoRelease(std::span<const uint8_t>(data, size));
    file.setUnicode((size & 1) != 0);
    CEventProgram program;
    std::string problem;
    if (!program.load(file, typeOf, problem)) return 0;
    program.prepareProgram();
    (void)program.getCollisionFlags();
    CSoundBank sounds(nullptr);
    program.enumSounds(sounds);
    evaluateAll(program);
    assemble(program);
    return 0;
}
