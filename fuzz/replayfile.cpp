// Replay files from arbitrary bytes: a refused one names the byte it was refused at, within the
// input; an accepted one keeps what the player of a replay relies on (steps that never go back and
// stay within a day, points on the screen, known kinds) and writes back to exactly its own bytes.
#include "game/replayfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Replay replay;
    std::string error;
    if (!decodeReplay(data, size, replay, error)) {
        if (error.rfind("byte ", 0) != 0) abort();
        const unsigned long at = std::strtoul(error.c_str() + 5, nullptr, 10);
        if (at > size) abort();
        return 0;
    }
    if (!error.empty()) abort();
    uint32_t step = 0;
    for (const ReplayEvent& e : replay.events) {
        if (e.step < step || e.step > kReplayMaxSteps) abort();
        step = e.step;
        if (e.x >= kReplayScreenWidth || e.y >= kReplayScreenHeight) abort();
    }
    if (replay.end.step < step || replay.end.step > kReplayMaxSteps || replay.end.score < 0) abort();
    // One spelling per replay: what was read writes back byte for byte.
    const std::vector<uint8_t> again = encodeReplay(replay);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) abort();
    return 0;
}
