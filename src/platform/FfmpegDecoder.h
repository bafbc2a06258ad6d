#pragma once
// The general backend behind AudioDecoder: FFmpeg's demuxers and decoders, reading the file
// from memory through a custom I/O context. It takes whatever they recognise by content.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/PcmSource.h"

// Null (with one log line naming `what`) when the libraries cannot be loaded, the data is no
// audio file they take, or it has more than 2 channels. Waits for the libraries' loading, which
// starts here when nobody started it. The bytes are borrowed.
std::unique_ptr<PcmSource> openFfmpegSource(std::span<const uint8_t> data, const char* what);
