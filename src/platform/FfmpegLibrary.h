#pragma once
// The audio decoding libraries, loaded at run time instead of linked to the player: with what
// they depend on they bring over a hundred shared libraries, whose mapping and relocation
// would delay every start by tens of milliseconds before main, whether a sound plays or not.
// They are loaded on a thread of their own while the player starts; the first decode waits.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <string>

// Each function the decoder calls, with the library (a member of FfmpegSonames) it is in.
#define PLAYER_FFMPEG_FUNCTIONS(X)          \
    X(util, av_log_set_level)               \
    X(util, av_malloc)                      \
    X(util, av_free)                        \
    X(util, av_freep)                       \
    X(util, av_frame_alloc)                 \
    X(util, av_frame_free)                  \
    X(util, av_frame_unref)                 \
    X(util, av_channel_layout_default)      \
    X(util, av_channel_layout_copy)         \
    X(util, av_channel_layout_uninit)       \
    X(resample, swr_alloc_set_opts2)        \
    X(resample, swr_init)                   \
    X(resample, swr_free)                   \
    X(resample, swr_get_out_samples)        \
    X(resample, swr_convert)                \
    X(codec, avcodec_alloc_context3)        \
    X(codec, avcodec_free_context)          \
    X(codec, avcodec_parameters_to_context) \
    X(codec, avcodec_open2)                 \
    X(codec, avcodec_send_packet)           \
    X(codec, avcodec_receive_frame)         \
    X(codec, av_packet_alloc)               \
    X(codec, av_packet_free)                \
    X(codec, av_packet_unref)               \
    X(format, avio_alloc_context)           \
    X(format, avio_context_free)            \
    X(format, avformat_alloc_context)       \
    X(format, avformat_open_input)          \
    X(format, avformat_find_stream_info)    \
    X(format, av_find_best_stream)          \
    X(format, av_read_frame)                \
    X(format, avformat_close_input)

// The names the four libraries are loaded by.
struct FfmpegSonames {
    std::string util, resample, codec, format;
    // Those of the major versions whose headers the decoder was built with.
    static FfmpegSonames built();
};

// The decoder's functions, each named as in the libraries' headers. The libraries stay
// loaded until the process ends: a decoder may outlive any owner of them.
struct FfmpegLibrary {
#define PLAYER_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    PLAYER_FFMPEG_FUNCTIONS(PLAYER_FFMPEG_POINTER)
#undef PLAYER_FFMPEG_POINTER
};

// Loads the libraries and resolves every function; null (with one log line) when a library
// or a function is missing.
std::unique_ptr<FfmpegLibrary> loadFfmpegLibrary(const FfmpegSonames& sonames);

// Starts loading the built-in libraries on a thread of its own; later calls do nothing.
void startLoadingFfmpeg();

// The built-in libraries, once loaded: waits for the loading, which starts here when nobody
// started it. Null when they cannot be loaded (logged once); sounds then stay silent.
const FfmpegLibrary* ffmpegLibrary();
