#include "platform/FfmpegDecoder.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "platform/FfmpegLibrary.h"

namespace {

// Size of the buffer the demuxer reads the memory through.
constexpr int IO_BUFFER_SIZE = 16 * 1024;

// One opening of the data: the demuxer, the decoder of its first audio stream and what they
// have decoded but not yet handed out.
struct State {
    explicit State(const FfmpegLibrary& av) : av(av) {}
    const FfmpegLibrary av;  // a copy: a decoder may outlive the shared table at exit
    std::span<const uint8_t> data;
    int64_t position = 0;  // of the next byte the demuxer reads
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    PcmLayout layout;
    bool inputDone = false;        // the demuxer is at its end and the decoder was told so
    bool drained = false;          // the decoder has given its last frame
    std::vector<uint8_t> pending;  // decoded bytes not yet handed out, from pendingAt
    size_t pendingAt = 0;

    ~State() {
        av.swr_free(&resampler);
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        av.avcodec_free_context(&codec);
        av.avformat_close_input(&format);  // leaves our I/O context alone
        if (io) av.av_freep(&io->buffer);
        av.avio_context_free(&io);
    }

    static int readBytes(void* opaque, uint8_t* buffer, int size) {
        auto* s = static_cast<State*>(opaque);
        const int64_t left = static_cast<int64_t>(s->data.size()) - s->position;
        if (left <= 0 || size <= 0) return AVERROR_EOF;
        const int n = static_cast<int>(std::min<int64_t>(left, size));
        std::memcpy(buffer, s->data.data() + s->position, static_cast<size_t>(n));
        s->position += n;
        return n;
    }

    static int64_t seekBytes(void* opaque, int64_t offset, int whence) {
        auto* s = static_cast<State*>(opaque);
        const auto size = static_cast<int64_t>(s->data.size());
        int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE:
                return size;
            case SEEK_SET:
                target = offset;
                break;
            case SEEK_CUR:
                target = s->position + offset;
                break;
            case SEEK_END:
                target = size + offset;
                break;
            default:
                return -1;
        }
        if (target < 0 || target > size) return -1;
        s->position = target;
        return target;
    }

    // Opens the container and the decoder of its first audio stream; false (logged) otherwise.
    bool open(const char* what) {
        auto* ioBuffer = static_cast<uint8_t*>(av.av_malloc(IO_BUFFER_SIZE));
        if (!ioBuffer) return false;
        io =
            av.avio_alloc_context(ioBuffer, IO_BUFFER_SIZE, 0, this, readBytes, nullptr, seekBytes);
        if (!io) {
            av.av_free(ioBuffer);
            return false;
        }
        format = av.avformat_alloc_context();
        if (!format) return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (av.avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) {
            LOG_ERROR("%s: the sound data is no audio file a decoder takes", what);
            return false;  // the library freed the format context
        }
        if (av.avformat_find_stream_info(format, nullptr) < 0) {
            LOG_ERROR("%s: the sound data's streams cannot be read", what);
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av.av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            LOG_ERROR("%s: the sound data holds no audio a decoder takes", what);
            return false;
        }
        const AVCodecParameters* params = format->streams[stream]->codecpar;
        const int channels = params->ch_layout.nb_channels;
        if (channels < 1 || channels > 2) {
            LOG_ERROR("%s: %d sound channels, only mono and stereo play", what, channels);
            return false;
        }
        if (params->sample_rate <= 0) {
            LOG_ERROR("%s: the sound data has no sample rate", what);
            return false;
        }
        layout.channels = channels;
        layout.rate = static_cast<uint32_t>(params->sample_rate);
        codec = av.avcodec_alloc_context3(decoder);
        packet = av.av_packet_alloc();
        frame = av.av_frame_alloc();
        if (!codec || !packet || !frame || av.avcodec_parameters_to_context(codec, params) < 0 ||
            av.avcodec_open2(codec, decoder, nullptr) < 0) {
            LOG_ERROR("%s: the sound data's decoder cannot start", what);
            return false;
        }
        layout.unsigned8 = codec->sample_fmt == AV_SAMPLE_FMT_U8;
        return true;
    }

    // Converts the decoded frame into `pending`; false on an error.
    bool convertFrame() {
        const int samples = frame->nb_samples;
        if (samples <= 0) return true;
        const int channels = layout.channels;
        if (frame->ch_layout.nb_channels != channels) return false;  // a stream that changes
        if (layout.unsigned8) {
            if (frame->format != AV_SAMPLE_FMT_U8) return false;
            const uint8_t* from = frame->data[0];
            pending.insert(pending.end(), from, from + static_cast<size_t>(samples) * channels);
            return true;
        }
        if (!resampler) {
            AVChannelLayout out, in;
            av.av_channel_layout_default(&out, channels);
            if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av.av_channel_layout_default(&in, channels);
            else if (av.av_channel_layout_copy(&in, &frame->ch_layout) < 0)
                return false;
            // The output rate is the input's: the samples are converted, never resampled.
            const int made = av.swr_alloc_set_opts2(
                &resampler, &out, AV_SAMPLE_FMT_S16, frame->sample_rate, &in,
                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
            av.av_channel_layout_uninit(&in);
            av.av_channel_layout_uninit(&out);
            if (made < 0 || av.swr_init(resampler) < 0) return false;
        }
        const int room = av.swr_get_out_samples(resampler, samples);
        if (room < 0) return false;
        const size_t at = pending.size();
        pending.resize(at + static_cast<size_t>(room) * layout.bytesPerFrame());
        uint8_t* to = pending.data() + at;
        const int made = av.swr_convert(resampler, &to, room,
                                        const_cast<const uint8_t**>(frame->extended_data), samples);
        if (made < 0) return false;
        pending.resize(at + static_cast<size_t>(made) * layout.bytesPerFrame());
        return true;
    }

    // Decodes the next frame into `pending`; false at the end of the data or on an error (a
    // damaged or cut packet ends the sound where it is).
    bool decodeMore() {
        while (!drained) {
            const int got = av.avcodec_receive_frame(codec, frame);
            if (got == 0) {
                const bool ok = convertFrame();
                av.av_frame_unref(frame);
                if (!ok) drained = true;
                return ok;
            }
            if (got != AVERROR(EAGAIN)) {
                drained = true;
                break;
            }
            if (inputDone) {
                drained = true;
                break;
            }
            if (av.av_read_frame(format, packet) < 0) {
                inputDone = true;
                av.avcodec_send_packet(codec, nullptr);  // asks for the frames it holds back
                continue;
            }
            if (packet->stream_index == stream) av.avcodec_send_packet(codec, packet);
            av.av_packet_unref(packet);
        }
        return false;
    }
};

// The decoded PCM of one opening, handed out in the pieces asked for.
class FfmpegSource : public PcmSource {
  public:
    explicit FfmpegSource(std::unique_ptr<State> opened) : s(std::move(opened)) { pcm = s->layout; }

    size_t read(std::vector<uint8_t>& out, size_t maxBytes) override {
        size_t given = 0;
        while (given < maxBytes) {
            if (s->pendingAt >= s->pending.size()) {
                s->pending.clear();
                s->pendingAt = 0;
                if (!s->decodeMore()) break;
                continue;
            }
            const size_t n = std::min(maxBytes - given, s->pending.size() - s->pendingAt);
            const uint8_t* from = s->pending.data() + s->pendingAt;
            out.insert(out.end(), from, from + n);
            s->pendingAt += n;
            given += n;
        }
        return given;
    }

    // Opening the data again is cheaper than it looks (it is in memory) and works for every
    // container, including those whose streams do not start at time 0 or cannot seek.
    bool rewind() override {
        auto again = std::make_unique<State>(s->av);
        again->data = s->data;
        if (!again->open("rewound sound") || again->layout.channels != pcm.channels ||
            again->layout.unsigned8 != pcm.unsigned8)
            return false;
        s = std::move(again);
        return true;
    }

  private:
    std::unique_ptr<State> s;
};

}  // namespace

std::unique_ptr<PcmSource> openFfmpegSource(std::span<const uint8_t> data, const char* what) {
    const FfmpegLibrary* av = ffmpegLibrary();
    if (!av) {
        LOG_ERROR("%s: no audio decoder is loaded", what);
        return nullptr;
    }
    auto state = std::make_unique<State>(*av);
    state->data = data;
    if (!state->open(what)) return nullptr;
    return std::make_unique<FfmpegSource>(std::move(state));
}
