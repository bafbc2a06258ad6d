// Listens to what the player plays: the audio library's wave output writes the mix to a file
// (44.1 kHz stereo 32-bit float) in real time, which the tests read back.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "AudioEncoder.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "SoundWriter.h"
#include "TestFiles.h"
#include "WavWriter.h"
#include "app/CRunApp.h"

namespace {

struct Mix {
    int rate = 0;
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

// The float stereo samples of a wave file, empty when it is no such file.
Mix readMix(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mix mix;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return mix;
    int channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && body + 16 <= b.size()) {
            channels = b[body + 2];
            mix.rate = static_cast<int>(u32(body + 4));
            bits = b[body + 14];
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && channels == 2 && bits == 32) {
            // The output writes the data size only when it closes: read to the end.
            for (size_t s = body; s + 8 <= b.size(); s += 8) {
                float l, r;
                std::memcpy(&l, b.data() + s, 4);
                std::memcpy(&r, b.data() + s + 4, 4);
                mix.left.push_back(l);
                mix.right.push_back(r);
            }
            break;
        }
        at = body + size + (size & 1);
    }
    return mix;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

double rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, samples.size());
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// The first frame louder than `level` in either channel, from `from`; the length when none.
size_t firstAbove(const Mix& mix, float level, size_t from = 0) {
    for (size_t i = from; i < mix.frames(); ++i)
        if (std::fabs(mix.left[i]) > level || std::fabs(mix.right[i]) > level) return i;
    return mix.frames();
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the player in real time with the wave output writing to `wave`; answers its status.
// Quiet, unless a log file is given: then its messages at -v go there.
int runListening(const std::filesystem::path& folder, const std::filesystem::path& wave,
                 const std::vector<std::string>& args, const std::filesystem::path& log = {}) {
    const std::filesystem::path conf = folder / "alsoft.conf";
    std::ofstream(conf) << "[wave]\nfile = " << wave.string() << "\n";
    std::string command = "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + quoted(conf.string()) + " " +
                          quoted(PLAYER_BINARY) + (log.empty() ? " -q" : " -v") + " --headless";
    for (const std::string& arg : args) command += " " + quoted(arg);
    if (!log.empty()) command += " 2> " + quoted(log.string());
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 0.5 s tone of 440 Hz.
std::vector<int16_t> toneSamples() {
    return sineSamples(440, 0.5, 44100, 1);
}

// A game that plays the tone, a file of its samples, 300 ms after its frame starts, with this
// volume and pan.
std::vector<uint8_t> toneGame(int32_t volume, int32_t pan, std::vector<uint8_t> tone) {
    GameWriter game;
    PxtAppHeader header;
    header.widthSetting = 64;
    header.heightSetting = 64;
    header.gaFrameRate = 60;
    game.pxt.header = header;
    game.pxt.frameHandles = {0};
    ByteWriter sounds;
    writeSoundBank(sounds, 1, {{0, "Tone", 500, std::move(tone)}});
    game.chunkAfterObjects(CRunApp::CHUNK_SOUNDS, sounds.bytes);
    GameFrame frame;
    frame.width = 64;
    frame.height = 64;
    auto number = [](int32_t n) { return expressionParam(ExpressionWriter().integer(n)); };
    setFrameProgram(frame, {eventGroup({condition(-4, -3, {timerParam(300)})},
                                       {action(-2, 36,
                                               {sampleParam(6, 0, 0, "Tone"), number(1), number(1),
                                                number(volume), number(pan), number(0)})})});
    game.addFrame(frame);
    return game.build();
}

struct Heard {
    double left = 0, right = 0;
    bool silentBefore = false;
};

// Plays the tone game and measures the tone where it sounds. The tone is a WAV file unless
// another file of it is given; the log at -v goes to `log` when one is named.
Heard listenToTone(const ScratchFolder& scratch, const std::string& name, int32_t volume,
                   int32_t pan, std::vector<uint8_t> tone = {},
                   const std::filesystem::path& log = {}) {
    const std::filesystem::path game = scratch.path / (name + ".pxt");
    const std::filesystem::path wave = scratch.path / (name + ".wav");
    if (tone.empty()) tone = encodeAudio({"wav", "pcm_s16le", 1, 44100}, toneSamples());
    writeFile(game, toneGame(volume, pan, std::move(tone)));
    Heard heard;
    EXPECT_EQ(
        runListening(scratch.path, wave,
                     {"--ticks", "60", "--data-dir", scratch.path.string(), game.string()}, log),
        0);
    const Mix mix = readMix(wave);
    EXPECT_EQ(mix.rate, 44100);
    const size_t onset = firstAbove(mix, 0.01f);
    EXPECT_LT(onset, mix.frames()) << "nothing played";
    if (onset >= mix.frames()) return heard;
    const auto ms = [&](int n) { return static_cast<size_t>(mix.rate) * n / 1000; };
    heard.silentBefore = onset > ms(100) && rms(mix.left, 0, onset - ms(20)) < 1e-4 &&
                         rms(mix.right, 0, onset - ms(20)) < 1e-4;
    heard.left = rms(mix.left, onset + ms(50), onset + ms(350));
    heard.right = rms(mix.right, onset + ms(50), onset + ms(350));
    return heard;
}

TEST(Listening, ToneAtFullHalfAndAboveFullVolumeAndPannedRight) {
    ScratchFolder scratch;
    const Heard full = listenToTone(scratch, "full", 100, 0);
    const Heard half = listenToTone(scratch, "half", 50, 0);
    const Heard loud = listenToTone(scratch, "loud", 150, 0);
    const Heard panned = listenToTone(scratch, "panned", 100, 50);
    EXPECT_TRUE(full.silentBefore);
    EXPECT_TRUE(half.silentBefore);
    ASSERT_GT(full.left, 0.01);
    EXPECT_NEAR(half.left / full.left, 0.5, 0.01);
    EXPECT_NEAR(half.right / full.right, 0.5, 0.01);
    EXPECT_NEAR(loud.left / full.left, 1.5, 0.02);
    EXPECT_NEAR(full.left, full.right, full.left * 0.02);
    EXPECT_GT(panned.right, panned.left * 1.2);
}

// A game whose sounds are all plain PCM WAV files plays them without the general decoder,
// whose libraries then never load; a sound in another format loads them. The tone sounds the
// same either way.
TEST(Listening, OnlySoundsBeyondPlainWavLoadTheGeneralDecoder) {
    ScratchFolder scratch;
    WavFormat format;
    format.rate = 44100;
    struct Case {
        const char* name;
        std::vector<uint8_t> tone;
        bool loads;
    };
    const Case cases[] = {
        {"plain", plainWav(format, littleEndianBytes(toneSamples())), false},
        {"compressed", encodeAudio({"mp3", "libmp3lame", 1, 44100}, toneSamples()), true},
    };
    std::vector<double> levels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path log = scratch.path / (std::string(c.name) + ".log");
        const Heard heard = listenToTone(scratch, c.name, 100, 0, c.tone, log);
        const std::string messages = readText(log);
        EXPECT_EQ(messages.find("Loading the audio decoding libraries") != std::string::npos,
                  c.loads)
            << messages;
        EXPECT_EQ(messages.find("sound \"Tone\":"), std::string::npos) << messages;
        levels.push_back(heard.left);
    }
    ASSERT_GT(levels[0], 0.01);
    EXPECT_NEAR(levels[1], levels[0], levels[0] * 0.05);
}

// The demo game's tune plays from the start of its title frame; yes to its question starts the
// first level, where a scripted click on a coin half a second in adds the louder coin sound
// there.
TEST(Listening, DemoCoinSoundsWhereTheClickIs) {
    ScratchFolder scratch;
    const std::filesystem::path demo = scratch.path / "demo";
    ASSERT_EQ(std::system((quoted(MAKE_DEMO_BINARY) + " " + quoted(demo.string())).c_str()), 0);
    std::ofstream(scratch.path / "input.txt") << "5 answer 1\n"
                                                 "30 touch-began 1 160 320\n"
                                                 "31 touch-ended 1 160 320\n";
    const std::filesystem::path wave = scratch.path / "demo.wav";
    ASSERT_EQ(
        runListening(scratch.path, wave,
                     {"--ticks", "75", "--data-dir", scratch.path.string(), "--input",
                      (scratch.path / "input.txt").string(), (demo / "Application.pxt").string()}),
        0);
    const Mix mix = readMix(wave);
    const size_t tune = firstAbove(mix, 0.005f);
    ASSERT_LT(tune, mix.frames()) << "the tune did not play";
    const size_t click = firstAbove(mix, 0.25f, tune);
    ASSERT_LT(click, mix.frames()) << "the coin sound did not play";
    const double seconds = static_cast<double>(click - tune) / mix.rate;
    EXPECT_GT(seconds, 0.35);
    EXPECT_LT(seconds, 0.9);
}

}  // namespace
