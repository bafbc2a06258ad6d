/*
 * Runs sound actions, conditions and expressions against a real mixer whose output goes to a fake
 * audio back end. Records are assembled in memory and handed straight to the dispatch tables or
 * the expression evaluator; the effect is then read from the mixer, the back end or the returned
 * value. Events number channels from 1 and give pans in percent, while the mixer counts from 0 and
 * keeps fractions, so channel 2 at 50 is mixer channel 1 at 0.5.
 */
#include "../sound/MixerFixture.h"
#include "ObjectRoutineFixture.h"

using namespace objfix;

namespace {

// The dispatch tables are indexed by object type plus 7, so this type uses entry 5.
constexpr int16_t SOUND = -2;
constexpr int16_t CODE_SAMPLE = 6, CODE_SAMPLE_NAME = 45;

// A running frame whose application's mixer plays the sounds "s0" and "s1" over a fake back
// end.
struct SoundGame {
    SoundGame() {
        CRunApp& app = *g.run().rhApp;
        ByteWriter w;
        const std::vector<uint8_t> tone =
            encodeAudio({"wav", "pcm_s16le", 1, 8000}, sineSamples(440, 0.05, 8000, 1));
        writeSoundBank(w, 2, {{0, "s0", 50, tone}, {1, "s1", 70, tone}});
        reader = CFile::initWithNSData(std::move(w.bytes));
        CFile* gameFile = app.file;
        // The mixer goes before the bank and the player it works with are replaced; the destructor
        // also drops it first.
        app.soundPlayer.reset();
        app.soundBank = std::make_unique<CSoundBank>(&app);
        app.ALPlayer = std::make_unique<CALPlayer>(fake);
        app.soundPlayer = std::make_unique<CSoundPlayer>(&app);
        // The bank reads its sounds through app.file, so the in-memory bank takes the place of the
        // game's own file until load() is done; the saved pointer is then put back.
        app.file = &reader;
        loaded = app.soundBank->preLoad();
        app.soundBank->setToLoad(0);
        app.soundBank->setToLoad(1);
        app.soundBank->load();
        app.file = gameFile;
    }
    ~SoundGame() {
        CRunApp& app = *g.run().rhApp;
        app.soundPlayer.reset();
        app.soundBank.reset();
        app.ALPlayer.reset();
    }
    CSoundPlayer& mixer() { return *g.run().rhApp->soundPlayer; }
    ParamRecord sampleNamed(const std::string& name) {
        return expressionParam(text(name), CODE_SAMPLE_NAME);
    }
    // Returns the routine's answer as it comes: the NOT flag is only set in the record, so the
    // routine itself has to apply it.
    bool cnd(int16_t number, std::vector<ParamRecord> params, bool isNot = false) {
        EventRecord r = condition(SOUND, number, std::move(params));
        Record record(r, true);
        if (isNot) record.evt().setEvtFlags2(record.evt().evtFlags2() | tagEVT::EVFLAG2_NOT);
        return conditionDispatch[SOUND + 7](record.evt(), &g.run(), nullptr);
    }
    void act(int16_t number, std::vector<ParamRecord> params = {}) {
        Record record(action(SOUND, number, std::move(params)), false);
        actionDispatch[SOUND + 7](record.evt(), &g.run());
    }
    // A string constant of the program, as the assembled program holds it.
    E text(const std::string& value) { return E().textIndex(textIndexOf(value)); }
    // Appends on each call, even for a repeated text, so the index is the list's size before the
    // call; it must fit in 16 bits.
    uint16_t textIndexOf(const std::string& value) {
        g.events().allocatedStrings.push_back(value);
        return static_cast<uint16_t>(g.events().allocatedStrings.size() - 1);
    }
    // The evaluator reads an event parameter, so the expression is wrapped in an action record
    // that is never dispatched and serves only as a carrier.
    CValue exp(const E& e) {
        Record record(action(-1, 0, {expressionParam(e)}), false);
        return g.run().evaluator().get_EventExpressionAny(record.evt().firstParam());
    }

    // Members are destroyed in reverse order, so g goes before the back end and the reader that
    // its application was given.
    FakeAudioBackend fake;
    CFile reader;
    ObjectGame g;
    bool loaded = false;
};

// A sound function's token; its argument, if any, follows, then the closing token.
E function(int16_t number) {
    // The number fills the high 16 bits and the object type, -2 or 0xFFFE, the low ones: function
    // 5 gives 0x0005FFFE. Shifting as unsigned avoids overflowing a signed value.
    return E().token(static_cast<int32_t>((static_cast<uint32_t>(number) << 16) | 0xFFFEu));
}

ParamRecord sample(int16_t handle, int16_t flags = 0) {
    return sampleParam(CODE_SAMPLE, handle, flags, "");
}
ParamRecord number(int32_t n) {
    return expressionParam(E().integer(n));
}

TEST(SoundRoutines, ActionsReachTheMixer) {
    struct Case {
        const char* what;
        std::function<void(SoundGame&)> act;
        std::function<bool(SoundGame&)> check;
    };
    const Case cases[] = {
        {"play a sample", [](SoundGame& s) { s.act(0, {sample(1)}); },
         [](SoundGame& s) { return s.mixer().isSamplePlaying(1); }},
        {"a handle with bit 15 plays nothing",
         [](SoundGame& s) { s.act(0, {sample(static_cast<int16_t>(0x8001))}); },
         [](SoundGame& s) { return !s.mixer().isSoundPlaying(); }},
        {"play by name", [](SoundGame& s) { s.act(0, {s.sampleNamed("s1")}); },
         [](SoundGame& s) { return s.mixer().getChannel("s1") == 0; }},
        {"a name is exact", [](SoundGame& s) { s.act(0, {s.sampleNamed("S1")}); },
         [](SoundGame& s) { return !s.mixer().isSoundPlaying(); }},
        {"channel 1 is the mixer's 0",
         [](SoundGame& s) {
             s.act(11, {sample(0), number(1)});
         },
         [](SoundGame& s) { return s.mixer().soundOfChannel(0) != nullptr; }},
        {"channel 0 is the first free one",
         [](SoundGame& s) {
             s.act(11, {sample(0), number(5)}), s.act(11, {sample(1), number(0)});
         },
         [](SoundGame& s) { return s.mixer().getChannel("s1") == 0; }},
        {"a loop count of 0 loops",
         [](SoundGame& s) {
             s.act(4, {sample(0), number(0)});
         },
         [](SoundGame& s) { return s.fake.sources.begin()->second.looping; }},
        {"a sample's flag makes it uninterruptible, its name does not",
         [](SoundGame& s) {
             // With multiple sounds off, s1 competes with s0; s0 still holding channel 0 shows
             // that flag 1 protected it.
             s.mixer().setMultipleSounds(false);
             s.act(0, {sample(0, 1)});
             s.act(0, {s.sampleNamed("s1")});
         },
         [](SoundGame& s) { return s.mixer().getChannel("s0") == 0; }},
        {"set a channel's pan in percent",
         [](SoundGame& s) {
             s.act(11, {sample(0), number(2)}), s.act(18, {number(2), number(50)});
         },
         [](SoundGame& s) { return s.mixer().getPanChannel(1) == 0.5f; }},
        {"a channel outside 1..48 is ignored",
         [](SoundGame& s) {
             // Both channels lie just past an end of the range: less 1, they would be the mixer's
             // 48 and -1.
             s.act(18, {number(49), number(50)}), s.act(17, {number(0), number(5)});
         },
         [](SoundGame& s) { return s.mixer().getPanChannel(48) == 0; }},
        {"play with settings",
         [](SoundGame& s) {
             s.act(36, {sample(1), number(3), number(1), number(40), number(-50), number(0)});
         },
         [](SoundGame& s) {
             return s.mixer().getVolumeChannel(2) == 40 && s.mixer().getPanChannel(2) == -0.5f;
         }},
        {"play with volume -1 keeps the channel's settings",
         [](SoundGame& s) {
             s.mixer().setVolumeChannel(2, 30);
             // The -1 suppresses the pan too: -50 is passed, yet the pan stays 0 and the volume
             // stays at the 30 set before.
             s.act(36, {sample(1), number(3), number(1), number(-1), number(-50), number(0)});
         },
         [](SoundGame& s) {
             return s.mixer().getVolumeChannel(2) == 30 && s.mixer().getPanChannel(2) == 0;
         }},
        {"pause all, then stop a sample",
         [](SoundGame& s) { s.act(0, {sample(0)}), s.act(24), s.act(6, {sample(0)}); },
         [](SoundGame& s) { return !s.mixer().isSoundPlaying() && s.mixer().pausedBy == 0; }},
        {"main pan", [](SoundGame& s) { s.act(22, {number(25)}); },
         [](SoundGame& s) { return s.mixer().getPan() == 0.25f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundGame s;
        ASSERT_TRUE(s.loaded);
        c.act(s);
        EXPECT_TRUE(c.check(s));
    }
}

TEST(SoundRoutines, ConditionsWithTheirNotFlag) {
    SoundGame s;
    s.act(11, {sample(0), number(3)});
    s.act(13, {number(3)});  // paused on the mixer's channel 2
    // Conditions -1 and -8 hold when the sample or channel has no sound. The paused s0 still
    // counts as present, so they are false for it, but true for the unknown name "zz" and for
    // channel 99. Conditions -6 and -9 hold for what is paused, and channel 49 gives false.
    struct Case {
        int16_t number;
        std::vector<ParamRecord> params;
        bool expected;
    } cases[] = {
        {-1, {sample(0)}, false}, {-1, {sample(1)}, true},   {-1, {s.sampleNamed("zz")}, true},
        {-3, {}, false},          {-6, {sample(0)}, true},   {-6, {sample(1)}, false},
        {-8, {number(3)}, false}, {-8, {number(4)}, true},   {-8, {number(99)}, true},
        {-9, {number(3)}, true},  {-9, {number(49)}, false}, {-2, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.cnd(c.number, c.params), c.expected) << c.number;
        if (c.number != -2) {
            EXPECT_EQ(s.cnd(c.number, c.params, true), !c.expected) << c.number;
        }
    }
}

TEST(SoundRoutines, Expressions) {
    SoundGame s;
    s.act(11, {sample(1), number(2)});
    s.act(18, {number(2), number(50)});
    // Set after s1 started, yet channel 2 reports 80 below, so the main volume also reaches a
    // channel already in use.
    s.mixer().setMainVolume(80);
    s.act(22, {number(-30)});
    EXPECT_EQ(s.exp(function(0)).getInt(), 80);
    EXPECT_NEAR(s.exp(function(3)).getDouble(), -30.0, 1e-4);
    EXPECT_NEAR(s.exp(function(5).integer(2).close()).getDouble(), 50.0, 1e-4);
    EXPECT_EQ(s.exp(function(5).integer(49).close()).getDouble(), 0.0);
    EXPECT_EQ(s.exp(function(2).integer(2).close()).getInt(), 80);
    EXPECT_EQ(s.exp(function(9).integer(2).close()).getInt(), 70);
    EXPECT_EQ(s.exp(function(8).textIndex(s.textIndexOf("s1")).close()).getInt(), 70);
    // s0 is in the bank with 50 but has not been played, so the result is 0.
    EXPECT_EQ(s.exp(function(8).textIndex(s.textIndexOf("s0")).close()).getInt(), 0);
    EXPECT_EQ(s.exp(function(12).integer(2).close()).getString(), "s1");
    EXPECT_EQ(s.exp(function(12).integer(49).close()).getString(), "");
    // A sound that has ended has no name on its channel.
    s.fake.finishPasses(s.g.run().rhApp->ALPlayer->sourceOfChannel(1), 1);
    // The mixer has to poll before it notices that the source has finished; only then is the name
    // read again.
    s.mixer().checkPlaying();
    EXPECT_EQ(s.exp(function(12).integer(2).close()).getString(), "");
}

}  // namespace
