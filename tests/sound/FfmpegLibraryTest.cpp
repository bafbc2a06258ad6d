#include <gtest/gtest.h>

#include "base/Log.h"
#include "platform/FfmpegLibrary.h"

namespace {

TEST(FfmpegLibrary, LoadsEveryFunctionTheDecoderCalls) {
    std::unique_ptr<FfmpegLibrary> library = loadFfmpegLibrary(FfmpegSonames::built());
    ASSERT_TRUE(library);
#define PLAYER_FFMPEG_CHECK(from, name) EXPECT_TRUE(library->name) << #name;
    PLAYER_FFMPEG_FUNCTIONS(PLAYER_FFMPEG_CHECK)
#undef PLAYER_FFMPEG_CHECK

    // The shared table is loaded once, whoever asks first.
    startLoadingFfmpeg();
    const FfmpegLibrary* shared = ffmpegLibrary();
    ASSERT_TRUE(shared);
    EXPECT_EQ(ffmpegLibrary(), shared);
    EXPECT_EQ(shared->avformat_open_input, library->avformat_open_input);
}

// A library that is not there, or one without the functions asked of it, leaves no table and
// one log line.
TEST(FfmpegLibrary, MissingLibraryOrFunctionGivesNothingWithOneLogLine) {
    const FfmpegSonames built = FfmpegSonames::built();
    struct Case {
        const char* what;
        FfmpegSonames sonames;
    };
    const Case cases[] = {
        {"first library missing",
         {"libplayer-nothing.so.1", built.resample, built.codec, built.format}},
        {"last library missing",
         {built.util, built.resample, built.codec, "libplayer-nothing.so.1"}},
        {"functions missing", {built.util, built.resample, built.codec, built.util}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned long before = plog::errorCount();
        EXPECT_FALSE(loadFfmpegLibrary(c.sonames));
        EXPECT_EQ(plog::errorCount(), before + 1);
    }
}

}  // namespace
