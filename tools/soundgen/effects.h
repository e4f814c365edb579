// The recipes of every sound effect: the file each variant is written to and how it is
// synthesised. The sound list (data/sound/sound.ini) names these files.
#pragma once
#include <string>
#include <vector>

#include "tools/soundgen/synth.h"

namespace effects {

struct Recipe {
    const char* name; // file stem under data/sound/
    int variants;     // files <name>.wav, or <name>_1.wav .. <name>_N.wav
    int channels;
    double seconds; // render length, ringing included; silence is trimmed afterwards
    double peakDb;
    void (*render)(synth::Mix& mix, synth::Rng& rng, int variant);
};

const std::vector<Recipe>& recipes();

// Path of one variant relative to the content root, with forward slashes.
std::string variantPath(const Recipe& recipe, int variant);

// Renders and finishes one variant.
synth::Mix renderVariant(const Recipe& recipe, int variant);

} // namespace effects
