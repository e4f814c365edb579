// The two background tracks (menu and game), composed from chord plans by a seeded
// melody writer and rendered as seamless stereo loops.
#pragma once
#include <string>
#include <vector>

#include "tools/soundgen/synth.h"

namespace music {

struct Track {
    const char* name; // data/sound/music/<name>.ogg
    synth::Mix (*compose)();
};

const std::vector<Track>& tracks();

std::string trackPath(const Track& track);

} // namespace music
