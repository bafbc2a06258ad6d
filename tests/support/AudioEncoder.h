#pragma once
// Audio files for fixtures, encoded in memory by the FFmpeg libraries from 16-bit samples:
// any container and codec they offer (WAV, AIFF, CAF, MP3, ADTS, M4A...).

#include <cstdint>
#include <string>
#include <vector>

struct AudioFixture {
    const char* container;  // a muxer name: "wav", "aiff", "caf", "mp3", "adts", "ipod"
    const char* codec;      // an encoder name: "pcm_s16le", "pcm_u8", "adpcm_ima_qt", "aac"...
    int channels = 1;
    int rate = 44100;
};

// The file's bytes; empty when the libraries cannot encode it (the reason on stderr).
// `samples` are interleaved, `channels` per frame.
std::vector<uint8_t> encodeAudio(const AudioFixture& fixture, const std::vector<int16_t>& samples);

// Interleaved 16-bit samples of a sine tone, the same in every channel.
std::vector<int16_t> sineSamples(double hz, double seconds, int rate, int channels,
                                 double amplitude = 0.5);
