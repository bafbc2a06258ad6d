/*
 * Encodes interleaved 16-bit samples into a complete audio file held in memory, and makes sine
 * tones to feed it. encodeAudio() owns an Output, which receives the muxer's bytes, and an
 * Encoding, which owns the FFmpeg objects. encode() sets these up in the order the libraries need,
 * then converts, sends and drains one frame at a time. The first failure prints its reason through
 * fail() and makes the result empty.
 */
#include "AudioEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct Output {
    std::vector<uint8_t> bytes;
    int64_t at = 0;

    // Writes at the cursor rather than at the end, so a muxer can seek back and overwrite sizes in
    // its header without changing the file's length.
    static int write(void* opaque, uint8_t* data, int size) {
        auto* o = static_cast<Output*>(opaque);
        const auto end = static_cast<size_t>(o->at) + static_cast<size_t>(size);
        if (o->bytes.size() < end) o->bytes.resize(end);
        std::memcpy(o->bytes.data() + o->at, data, static_cast<size_t>(size));
        o->at += size;
        return size;
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* o = static_cast<Output*>(opaque);
        // A size query answers without moving the cursor. AVSEEK_FORCE is only a hint, so it is
        // masked off before the modes are compared.
        if (whence == AVSEEK_SIZE) return static_cast<int64_t>(o->bytes.size());
        if ((whence & ~AVSEEK_FORCE) == SEEK_SET)
            o->at = offset;
        else if ((whence & ~AVSEEK_FORCE) == SEEK_CUR)
            o->at += offset;
        else if ((whence & ~AVSEEK_FORCE) == SEEK_END)
            o->at = static_cast<int64_t>(o->bytes.size()) + offset;
        else
            return -1;
        return o->at;
    }
};

struct Encoding {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* converter = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // avformat_free_context() leaves a custom pb alone and avio_context_free() leaves its buffer,
    // so both are released here. The buffer is reached through io because the library may have
    // replaced the one first given.
    ~Encoding() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        swr_free(&converter);
        avcodec_free_context(&codec);
        if (format) avformat_free_context(format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

bool fail(const char* what) {
    std::fprintf(stderr, "encodeAudio: %s\n", what);
    return false;
}

bool drain(Encoding& e, AVStream* stream) {
    for (;;) {
        const int got = avcodec_receive_packet(e.codec, e.packet);
        // EAGAIN means the encoder wants another frame, EOF that it is flushed. Both end a drain
        // successfully.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return fail("receive packet");
        // The encoder counts in samples, but avformat_write_header() may have given the stream
        // another time base.
        av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(e.format, e.packet) < 0) return fail("write packet");
    }
}

bool encode(Encoding& e, Output& out, const AudioFixture& f, const std::vector<int16_t>& samples) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(f.codec);
    if (!encoder) return fail("no such encoder");
    if (avformat_alloc_output_context2(&e.format, nullptr, f.container, nullptr) < 0)
        return fail("no such container");
    // FFmpeg may free or replace this buffer, so it must come from av_malloc().
    auto* buffer = static_cast<uint8_t*>(av_malloc(4096));
    e.io = avio_alloc_context(buffer, 4096, 1, &out, nullptr, Output::write, Output::seek);
    e.format->pb = e.io;
    e.codec = avcodec_alloc_context3(encoder);
    av_channel_layout_default(&e.codec->ch_layout, f.channels);
    e.codec->sample_rate = f.rate;
    e.codec->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    e.codec->bit_rate = 128000;
    e.codec->time_base = {1, f.rate};
    // Must be set before avcodec_open2(): such containers keep the codec's setup data in the file
    // header, not in the packets.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, encoder, nullptr) < 0) return fail("open encoder");
    AVStream* stream = avformat_new_stream(e.format, nullptr);
    // Copied after opening, when the encoder has filled in its setup data and frame size.
    avcodec_parameters_from_context(stream->codecpar, e.codec);
    stream->time_base = e.codec->time_base;
    if (avformat_write_header(e.format, nullptr) < 0) return fail("write header");

    AVChannelLayout layout;
    av_channel_layout_default(&layout, f.channels);
    // Layout and rate are the same on both sides, so only the sample format changes and the sample
    // count stays equal.
    swr_alloc_set_opts2(&e.converter, &layout, e.codec->sample_fmt, f.rate, &layout,
                        AV_SAMPLE_FMT_S16, f.rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (!e.converter || swr_init(e.converter) < 0) return fail("converter");
    // Encoders that take any frame length, such as PCM, report 0 and get blocks of 1024.
    const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 1024;
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    // Counted per channel. 2500 mono samples in frames of 1024 give starts 0, 1024 and 2048, with
    // n = 1024, 1024 and 452.
    const int64_t total = static_cast<int64_t>(samples.size()) / f.channels;
    for (int64_t at = 0; at < total; at += frameSize) {
        const int n = static_cast<int>(std::min<int64_t>(frameSize, total - at));
        // The encoder may still hold a reference to the last frame's data, so each round drops
        // ours and allocates a new buffer.
        av_frame_unref(e.frame);
        // av_frame_get_buffer() needs the count, format and layout first. The buffer is sized for
        // a whole frame even when the count is lowered to n below.
        e.frame->nb_samples = frameSize;
        e.frame->format = e.codec->sample_fmt;
        av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
        e.frame->sample_rate = f.rate;
        if (av_frame_get_buffer(e.frame, 0) < 0) return fail("frame");
        std::vector<int16_t> chunk(static_cast<size_t>(frameSize) * f.channels, 0);
        std::memcpy(chunk.data(), samples.data() + at * f.channels,
                    static_cast<size_t>(n) * f.channels * sizeof(int16_t));
        // An encoder with a fixed frame size takes whole frames; the last is padded.
        e.frame->nb_samples = e.codec->frame_size > 0 ? frameSize : n;
        const auto* from = reinterpret_cast<const uint8_t*>(chunk.data());
        if (swr_convert(e.converter, e.frame->data, e.frame->nb_samples, &from,
                        e.frame->nb_samples) < 0)
            return fail("convert");
        // With a time base of 1/rate, the position in samples is the timestamp.
        e.frame->pts = at;
        if (avcodec_send_frame(e.codec, e.frame) < 0) return fail("send frame");
        if (!drain(e, stream)) return false;
    }
    // A null frame starts the flush, and the next drain collects the packets the encoder held
    // back.
    avcodec_send_frame(e.codec, nullptr);
    if (!drain(e, stream)) return false;
    if (av_write_trailer(e.format) < 0) return fail("write trailer");
    // Hands over what is still in the I/O buffer before encodeAudio() takes the bytes.
    avio_flush(e.io);
    return true;
}

}  // namespace

std::vector<uint8_t> encodeAudio(const AudioFixture& fixture, const std::vector<int16_t>& samples) {
    av_log_set_level(AV_LOG_QUIET);  // the encoders' notes; failures are told by fail()
    // Declared before the Encoding, whose io points to it, so it is destroyed last.
    Output out;
    Encoding e;
    if (!encode(e, out, fixture, samples)) return {};
    // A member is not moved implicitly on return, so without std::move the bytes would be copied.
    return std::move(out.bytes);
}

std::vector<int16_t> sineSamples(double hz, double seconds, int rate, int channels,
                                 double amplitude) {
    // A partial frame is dropped: 0.25 s at 11025 Hz is 2756.25, so 2756 frames.
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        // An amplitude from -1 to 1 keeps the result within 16 bits. At 11025 Hz, rate 44100 and
        // amplitude 0.5, the frames run 0, 16384, 0, -16384.
        const double v = amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(v * 32767));
    }
    return samples;
}
