// Sound costs: decoding a second of audio in each format the bank may hold (as a ratio to
// 16-bit WAV, timed in the same run), the time from the play call to the source playing (a
// short sound, and a streamed sound's first piece), and a frame load of 50 short sounds.
// Run with ALSOFT_DRIVERS=null.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "AudioEncoder.h"
#include "SoundWriter.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "base/Log.h"
#include "platform/AudioDecoder.h"
#include "sound/CALPlayer.h"
#include "sound/CSoundBank.h"
#include "sound/CSoundPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

const AudioFixture kFormats[] = {
    {"wav", "pcm_s16le", 2, 44100},    {"wav", "pcm_u8", 2, 44100},
    {"aiff", "pcm_s16be", 2, 44100},   {"wav", "pcm_f32le", 2, 44100},
    {"caf", "adpcm_ima_qt", 2, 44100}, {"mp3", "libmp3lame", 2, 44100},
    {"adts", "aac", 2, 44100},         {"ipod", "aac", 2, 44100},
};

const std::vector<uint8_t>& oneSecond(size_t format) {
    static std::vector<std::vector<uint8_t>> files(std::size(kFormats));
    if (files[format].empty())
        files[format] = encodeAudio(kFormats[format], sineSamples(440, 1, 44100, 2));
    return files[format];
}

double nsPerDecode(size_t format, int times) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < times; ++i)
        benchmark::DoNotOptimize(decodeAudioData(oneSecond(format), "bench"));
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / times;
}

void BM_DecodeOneSecond(benchmark::State& state) {
    plog::setLevel(plog::Level::Error);
    const auto format = static_cast<size_t>(state.range(0));
    state.SetLabel(std::string(kFormats[format].container) + " " + kFormats[format].codec);
    const double baseline = nsPerDecode(0, 20);
    const Clock::time_point start = Clock::now();
    int64_t runs = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeAudioData(oneSecond(format), "bench"));
        ++runs;
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.counters["vs_wav16"] = ns / static_cast<double>(runs) / baseline;
}
BENCHMARK(BM_DecodeOneSecond)->DenseRange(0, static_cast<int>(std::size(kFormats)) - 1);

// An application whose bank holds `count` sounds of `ms` milliseconds, all loaded.
struct SoundApp {
    SoundApp(int count, int ms, int32_t duration) {
        const std::vector<uint8_t> tone =
            encodeAudio({"wav", "pcm_s16le", 1, 44100}, sineSamples(440, ms / 1000.0, 44100, 1));
        std::vector<SoundRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back({static_cast<int16_t>(i), std::string("s").append(std::to_string(i)),
                               duration, tone});
        ByteWriter w;
        writeSoundBank(w, static_cast<int16_t>(count), records);
        reader = CFile::initWithNSData(std::move(w.bytes));
        app.file = &reader;
        app.soundBank = std::make_unique<CSoundBank>(&app);
        app.ALPlayer = std::make_unique<CALPlayer>();
        app.soundPlayer = std::make_unique<CSoundPlayer>(&app);
        ok = app.soundBank->preLoad() && app.ALPlayer->hasContext();
    }
    void load(int count) {
        for (int i = 0; i < count; ++i) app.soundBank->setToLoad(static_cast<int16_t>(i));
        app.soundBank->load();
    }
    CFile reader;
    CRunApp app;
    bool ok = false;
};

// Microseconds from the play call to its return, when the buffer is queued and the source
// plays; median and 99th percentile.
void playLatency(benchmark::State& state, int32_t duration) {
    plog::setLevel(plog::Level::Error);
    SoundApp s(1, 200, duration);
    if (!s.ok) return state.SkipWithError("no audio output");
    s.load(1);
    std::vector<double> us;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        s.app.soundPlayer->play(0, 1, 0, false, -1, 0, 0);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        state.PauseTiming();
        s.app.soundPlayer->stopAllSounds();
        state.ResumeTiming();
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_PlayShortSound(benchmark::State& state) {
    playLatency(state, 200);
}
BENCHMARK(BM_PlayShortSound)->Iterations(2000);

void BM_PlayStreamedSound(benchmark::State& state) {
    playLatency(state, 20000);  // the record's duration makes it stream
}
BENCHMARK(BM_PlayStreamedSound)->Iterations(500);

void BM_FrameLoadOf50ShortSounds(benchmark::State& state) {
    plog::setLevel(plog::Level::Error);
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SoundApp>(50, 300, 300);
        if (!s->ok) return state.SkipWithError("no audio output");
        state.ResumeTiming();
        s->load(50);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FrameLoadOf50ShortSounds)->Unit(benchmark::kMillisecond);

}  // namespace
