#pragma once
// An application whose sound bank holds short tones, played by the real mixer, bank and
// output player over a fake back end (or, with `real`, over the audio device).

#include <memory>
#include <vector>

#include "AudioEncoder.h"
#include "FakeAudioBackend.h"
#include "SoundWriter.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "sound/CALPlayer.h"
#include "sound/CSound.h"
#include "sound/CSoundBank.h"
#include "sound/CSoundPlayer.h"

struct MixerFixture {
    // Sounds with handles 0..count-1 named "s0", "s1"...: 50 ms tones unless `records` says.
    explicit MixerFixture(int count = 3, bool real = false, std::vector<SoundRecord> records = {}) {
        if (records.empty()) {
            const std::vector<uint8_t> tone =
                encodeAudio({"wav", "pcm_s16le", 1, 8000}, sineSamples(440, 0.05, 8000, 1));
            for (int i = 0; i < count; ++i)
                records.push_back({static_cast<int16_t>(i), "s" + std::to_string(i), 50, tone});
        }
        ByteWriter w;
        writeSoundBank(w, static_cast<int16_t>(records.size()), records);
        reader = CFile::initWithNSData(std::move(w.bytes));
        app.file = &reader;
        app.soundBank = std::make_unique<CSoundBank>(&app);
        app.ALPlayer = real ? std::make_unique<CALPlayer>() : std::make_unique<CALPlayer>(fake);
        app.soundPlayer = std::make_unique<CSoundPlayer>(&app);
        loaded = app.soundBank->preLoad();
        for (const SoundRecord& r : records) app.soundBank->setToLoad(r.handle);
        app.soundBank->load();
    }
    CSoundPlayer& mixer() { return *app.soundPlayer; }
    CALPlayer& output() { return *app.ALPlayer; }
    CSound* sound(int16_t handle) { return app.soundBank->getSoundFromHandle(handle); }
    // The fake source of a mixer channel.
    FakeAudioBackend::Source& source(int channel) {
        return fake.sources[output().sourceOfChannel(channel)];
    }
    // Plays with the defaults of the play action.
    void play(int16_t handle, int32_t channel = -1, int32_t loops = 1, bool prio = false) {
        mixer().play(handle, loops, channel, prio, -1, 0, 0);
    }

    FakeAudioBackend fake;  // outlives the application
    CFile reader;
    CRunApp app;
    bool loaded = false;
};
