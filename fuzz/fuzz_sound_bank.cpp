// Reads a fuzzed sound-bank chunk, loads every sound it names (decoding the short ones and
// opening the streamed ones) and plays each on the mixer over a back end that plays nothing:
// nothing may be read outside the chunk or a record's data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FakeAudioBackend.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "sound/CALPlayer.h"
#include "sound/CSoundBank.h"
#include "sound/CSoundPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    FakeAudioBackend fake;
    CFile file = CFile::initWithBytes(data, size);
    CRunApp app;
    app.file = &file;
    app.soundBank = std::make_unique<CSoundBank>(&app);
    app.ALPlayer = std::make_unique<CALPlayer>(fake);
    app.soundPlayer = std::make_unique<CSoundPlayer>(&app);
    if (!app.soundBank->preLoad()) return 0;
    const int32_t handles = app.soundBank->getHandleCount();
    for (int32_t h = 0; h < handles && h < 64; ++h) {
        app.soundBank->setToLoad(static_cast<int16_t>(h));
        app.soundBank->setFlags(static_cast<int16_t>(h), static_cast<int16_t>(h % 3 * 4));
    }
    app.soundBank->load();
    for (int32_t h = 0; h < handles && h < 64; ++h) {
        app.soundPlayer->play(static_cast<int16_t>(h), 2, -1, false, 80, 30, 22050);
        app.soundPlayer->setPositionSample(static_cast<int16_t>(h), 123);
    }
    app.soundPlayer->checkPlaying();
    app.soundBank->cleanMemory();
    return 0;
}
