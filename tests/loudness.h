// How loud a recording is over time: the left channel's RMS of a 44100 Hz 16-bit stereo WAVE
// file (a plain 44-byte header, as the capture device writes it) in 100 ms windows. Header
// only, for any test binary that listens to a recorded run.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<double> loudness(const std::string& wave) {
    std::vector<double> windows;
    constexpr size_t kHeader = 44, kFrame = 4, kWindow = 4410;
    if (wave.size() < kHeader) return windows;
    const size_t frames = (wave.size() - kHeader) / kFrame;
    for (size_t start = 0; start + kWindow <= frames; start += kWindow) {
        double sum = 0;
        for (size_t f = start; f < start + kWindow; ++f) {
            const auto* p = reinterpret_cast<const uint8_t*>(wave.data() + kHeader + f * kFrame);
            const auto left = static_cast<int16_t>(p[0] | (p[1] << 8));
            sum += double(left) * left;
        }
        windows.push_back(std::sqrt(sum / kWindow));
    }
    return windows;
}
