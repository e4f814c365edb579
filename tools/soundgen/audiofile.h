// Writes synthesised mixes as the game reads them: RIFF WAVE (44100 Hz, 16-bit PCM) for the
// effects and Ogg Vorbis for the music.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/synth.h"

namespace soundfile {

// Interleaved 16-bit samples, rounded and clamped.
std::vector<int16_t> toPcm16(const synth::Mix& mix);

// False when the file cannot be written.
bool writeWave(const std::string& path, const synth::Mix& mix);

// Variable bit rate at `quality` (-0.1 .. 1.0); `serial` names the logical stream, fixed so
// every build writes the same bytes.
bool writeOgg(const std::string& path, const synth::Mix& mix, float quality, uint32_t serial);

} // namespace soundfile
