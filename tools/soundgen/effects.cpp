/*
 * Holds the recipe table for every sound effect and the helpers the recipes draw from. Each
 * recipe's render function places notes and noises into a Mix at given times. It mostly does this
 * through small wrappers for bells, FM notes, noise sweeps and glides, which turn note numbers
 * into pitches with midiHz. Most recipes end with room(), which adds reverb in place.
 * renderVariant builds the Mix at the recipe's channel count and length, seeds a fresh generator,
 * calls the render function and finishes the result at the recipe's peak level; variantPath names
 * the file the result goes to.
 */
#include "tools/soundgen/effects.h"

#include <cmath>

namespace effects {

using namespace synth;

namespace {

// Most effects speak in C major pentatonic, so any two of them heard together agree.
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};
// Notes count semitones, 12 to the octave. Negative steps round the octave down so the scale index
// stays 0..4: step 7 gives octave 1, index 2, note 72+12+4 = 88; step -1 gives octave -1, index 4,
// note 72-12+9 = 69.
double penta(int step, int base = 72) {
    int octave = step >= 0 ? step / 5 : -((4 - step) / 5);
    return base + 12 * octave + kPentatonic[step - 5 * octave];
}

void glock(Mix& m, double t, double note, double gain, double pan = 0, double seconds = 1.4) {
    m.add(t, bell(midiHz(note), seconds, kGlockenspiel), gain, pan);
}

void tube(Mix& m, double t, double note, double gain, double pan = 0, double seconds = 2.2) {
    m.add(t, bell(midiHz(note), seconds, kTubular), gain, pan);
}

void celesta(Mix& m, double t, double note, double gain, double pan = 0, double seconds = 1.0) {
    m.add(t, bell(midiHz(note), seconds, kCelesta), gain, pan);
}

// Short glassy strike: a glockenspiel cut to `decay` seconds.
void tink(Mix& m, double t, double note, double gain, double decay, double pan = 0) {
    Signal s = bell(midiHz(note), decay * 5, kGlockenspiel);
    envelope(s, 0.001, decay);
    m.add(t, s, gain, pan);
}

// FM presets; their decay is a share of the note's length. Keys: a soft electric-piano pluck
// for the body of a chord. Bell: bright, from a non-integer ratio.
constexpr FmShape kKeys{1.0, 1.8, 0.15, 0.08, 0.004, 0.35};
constexpr FmShape kFmBell{3.5, 1.6, 0.1, 0.12, 0.001, 0.3};

// Copies the preset and scales its decay by the note length, so one preset decays in proportion on
// a short note and on a long one.
void fmNote(Mix& m, const FmShape& preset, double t, double note, double gain, double pan, double seconds) {
    FmShape shape = preset;
    shape.decay = preset.decay * seconds;
    m.add(t, fmTone(midiHz(note), seconds, shape), gain, pan);
}

void keys(Mix& m, double t, double note, double gain, double pan = 0, double seconds = 1.0) {
    fmNote(m, kKeys, t, note, gain, pan, seconds);
}

void fmBell(Mix& m, double t, double note, double gain, double pan = 0, double seconds = 1.0) {
    fmNote(m, kFmBell, t, note, gain, pan, seconds);
}

// High airy hiss, like frost glittering.
void shimmer(Mix& m, Rng& rng, double t, double seconds, double gain, double from = 5000, double to = 9000) {
    m.add(t, noiseSweep(from, to, 3.0, seconds, seconds * 0.3, seconds * 0.6, rng), gain);
}

// `count` quiet random high pentatonic notes spread over `span` seconds, drifting upwards.
void sparkle(Mix& m, Rng& rng, double t, double span, int count, double gain, int lowStep = 9) {
    for (int i = 0; i < count; ++i) {
        // Each note gets its own slot of span/count seconds and is jittered only within the first
        // half of that slot, so the notes stay in order. For example, with count 4 over 0.3 s,
        // note 2 lands between 0.15 and 0.1875 s after t.
        double at = t + span * (i + 0.5 * rng.uniform()) / count;
        // Integer division raises the base step from lowStep to lowStep+3 across the notes, so
        // they drift upwards, and rng.below(3) adds a random offset; step 9 alone is note 93.
        int step = lowStep + i * 4 / count + rng.below(3);
        // Notes are panned at random only in stereo mixes; in mono they stay centred.
        tink(m, at, penta(step), gain * rng.around(0.25), 0.12 + 0.1 * rng.uniform(),
             m.channels == 2 ? rng.bipolar() * 0.7 : 0);
    }
}

void whoosh(Mix& m, Rng& rng, double t, double f0, double f1, double seconds, double gain, double q = 1.2) {
    m.add(t, noiseSweep(f0, f1, q, seconds, seconds * 0.4, seconds * 0.6, rng), gain);
}

void pop(Mix& m, double t, double f0, double f1, double seconds, double gain) {
    m.add(t, glide(f0, f1, seconds, 0.002, seconds * 0.3, 0.2), gain);
}

void sleigh(Mix& m, Rng& rng, double t, double gain, double pan = 0) {
    m.add(t, sleighBell(0.3, rng), gain, pan);
}

// A pad chord for the big jingles.
void padChord(Mix& m, Rng& rng, double t, const std::vector<double>& notes, double seconds, double gain) {
    // In stereo the chord notes are spread evenly from -0.5 to 0.5 in the order given, so four
    // notes sit at -0.5, -1/6, 1/6 and 0.5.
    for (size_t i = 0; i < notes.size(); ++i)
        m.add(t, pad(midiHz(notes[i]), seconds, 1800, 0.15, seconds * 0.6, rng), gain,
              m.channels == 2 ? (double(i) / (notes.size() - 1) - 0.5) : 0);
}

// The mix is both the source and the destination of the reverb, so only what was added before the
// call gets the room.
void room(Mix& m, double size, double wet) { reverb(m, m, {size, 0.35, wet}); }

// Match waves: a soft pop, then a chord struck as a quick arpeggio; each later wave of a
// cascade starts higher and adds a note, so the chimes climb with the chain.
void matchWave(Mix& m, Rng& rng, int wave, int variant) {
    // `wave` indexes kRoots, so it must be 0..3; `variant` picks its shape modulo 3.
    static constexpr int kRoots[4] = {72, 76, 79, 84};
    static constexpr int kShapes[3][5] = {{0, 4, 7, 12, 16}, {0, 7, 4, 12, 19}, {4, 0, 7, 16, 12}};
    int root = kRoots[wave];
    pop(m, 0, 900, 320, 0.06, 0.35);
    // Waves 0 to 3 strike 3, 4, 5 and 5 notes. For example, wave 2 with variant 0 has root 79 and
    // shape {0,4,7,12,16}, giving notes 79, 83, 86, 91 and 95, struck 35 ms apart starting at 20
    // ms.
    int notes = 3 + std::min(wave, 2);
    // Variant 1 rolls the chord almost at once, at 12 ms per note; the other variants use 35 ms.
    double step = variant == 1 ? 0.012 : 0.035;
    for (int i = 0; i < notes; ++i) {
        double note = root + kShapes[variant % 3][i];
        glock(m, 0.02 + step * i, note, 0.45 * rng.around(0.08), 0, 1.0);
        // A quieter FM keys note one octave below each chime gives the chord its body.
        keys(m, 0.02 + step * i, note - 12, 0.2, 0, 0.5);
    }
    if (wave == 3) sparkle(m, rng, 0.12, 0.3, 4, 0.12, 9);
    room(m, 0.7, 0.12);
}

// Rising chimes for combo captions: more notes and a higher start with each level.
void comboChimes(Mix& m, Rng& rng, int level) {
    // Level 1 plays penta(4) and penta(5), which are notes 81 and 84; each further level adds one
    // note and starts one pentatonic step higher.
    int notes = level + 1;
    int start = 3 + level;
    for (int i = 0; i < notes; ++i) {
        double at = 0.07 * i;
        glock(m, at, penta(start + i), 0.5, 0, 1.2);
        // Only the top note is doubled, by a tubular bell an octave down and by an FM bell.
        if (i == notes - 1) {
            tube(m, at, penta(start + i) - 12, 0.35, 0, 1.6);
            fmBell(m, at, penta(start + i), 0.15, 0, 0.6);
        }
    }
    if (level >= 3) sparkle(m, rng, 0.1, 0.5, 6, 0.1, 11);
    room(m, 0.8, 0.18);
}

// Fields in order: name, variants, channels, seconds, peakDb, render. The lambdas capture nothing,
// so they convert to the plain function pointer a Recipe stores. Tables indexed by the variant,
// such as kThud, kWood and kNotes, hold one entry per variant.
const std::vector<Recipe> kRecipes = {
    // --- board ---
    {"swap", 3, 1, 0.35, -2, [](Mix& m, Rng& r, int v) {
       whoosh(m, r, 0, 600 + 80 * v, 1800 + 150 * v, 0.22, 1.0);
       m.add(0.02, glide(500 + 40 * v, 880, 0.14, 0.03, 0.08), 0.2);
     }},
    {"swapback", 2, 1, 0.5, -2, [](Mix& m, Rng& r, int v) {
       whoosh(m, r, 0, 2400, 700, 0.28, 0.9);
       m.add(0.04, glide(660 + 30 * v, 440, 0.18, 0.004, 0.12, 0.3), 0.35);
       m.add(0.16, glide(520 + 30 * v, 350, 0.16, 0.004, 0.1, 0.3), 0.25);
     }},
    {"fall", 3, 1, 0.3, -3, [](Mix& m, Rng& r, int v) {
       static constexpr double kThud[3] = {170, 190, 155};
       // Each variant's thud starts at its own pitch and drops to 55 percent of it.
       m.add(0, glide(kThud[v], kThud[v] * 0.55, 0.16, 0.002, 0.05), 1.0);
       m.add(0, noiseSweep(1800, 900, 0.8, 0.08, 0.002, 0.06, r), 0.3);
       m.add(0.002, glide(1250 + 60 * v, 1150, 0.03, 0.001, 0.01), 0.1);
     }},
    {"bad", 1, 1, 0.8, -2, [](Mix& m, Rng&, int) {
       FmShape growl;
       growl.ratio = 1.41;
       growl.index = 3.0;
       growl.sustainIndex = 0.5;
       growl.indexDecay = 0.2;
       growl.decay = 0.3;
       m.add(0, fmTone(110, 0.7, growl), 0.5);
       // Two FM tones 6.5 Hz apart beat against each other, which gives the growl its wobble.
       m.add(0, fmTone(116.5, 0.7, growl), 0.4);
       m.add(0, glide(230, 105, 0.5, 0.005, 0.2, 0.5), 0.5);
     }},
    {"badremove", 1, 1, 0.9, -2, [](Mix& m, Rng& r, int) {
       pop(m, 0, 600, 150, 0.1, 0.6);
       whoosh(m, r, 0, 3000, 600, 0.18, 0.5, 0.7);
       glock(m, 0.08, 81, 0.4);
       glock(m, 0.16, 88, 0.35);
       room(m, 0.7, 0.12);
     }},
    {"block", 2, 1, 0.45, -2, [](Mix& m, Rng& r, int v) {
       // Four short noise ticks about 11 ms apart, each delayed by up to 4 ms of random jitter,
       // with gain falling from 0.5 to 0.26.
       for (int k = 0; k < 4; ++k)
         m.add(0.011 * k + 0.004 * r.uniform(), noiseSweep(5200, 3000, 2.0, 0.018, 0.001, 0.015, r), 0.5 - 0.08 * k);
       double hz = v == 0 ? 1400 : 1560;
       // The partials sit at non-integer ratios, which gives an inharmonic, metallic ring; the
       // second variant is pitched at 1560 Hz instead of 1400.
       m.add(0, bell(hz, 0.4, {{1.0, 1.0, 0.12}, {2.32, 0.6, 0.07}, {3.87, 0.4, 0.04}, {5.61, 0.3, 0.025}}), 0.4);
     }},
    {"done", 1, 2, 3.2, -1, [](Mix& m, Rng& r, int) {
       static constexpr int kRun[6] = {72, 76, 79, 84, 88, 91};
       // The run pans from -0.6 to 0.6 in steps of 0.24 as it climbs.
       for (int i = 0; i < 6; ++i) glock(m, 0.08 * i, kRun[i], 0.4, -0.6 + 0.24 * i);
       // (n - 78) / 14 pans the chord by pitch: note 72 at about -0.43 and note 84 at about 0.43.
       for (int n : {72, 76, 79, 84}) tube(m, 0.55, n, 0.22, (n - 78) / 14.0);
       padChord(m, r, 0.5, {60, 64, 67, 72}, 1.8, 0.1);
       sparkle(m, r, 0.6, 0.8, 8, 0.1, 10);
       room(m, 0.85, 0.25);
     }},
    {"help", 1, 1, 1.4, -3, [](Mix& m, Rng&, int) {
       glock(m, 0, 79, 0.5);
       glock(m, 0.18, 84, 0.5);
       room(m, 0.75, 0.15);
     }},
    {"magic", 1, 1, 1.8, -2, [](Mix& m, Rng& r, int) {
       // Eleven notes climb exactly two octaves, from penta(3) = 79 to penta(13) = 103, growing
       // slightly louder as they go.
       for (int i = 0; i < 11; ++i) glock(m, 0.045 * i, penta(i + 3), 0.32 + 0.02 * i, 0, 0.8);
       shimmer(m, r, 0, 0.8, 0.5, 4000, 9000);
       fmBell(m, 0.5, 96, 0.2, 0, 0.8);
       room(m, 0.85, 0.25);
     }},
    {"raduga", 1, 1, 1.5, -2, [](Mix& m, Rng&, int) {
       static constexpr int kScale[8] = {72, 74, 76, 77, 79, 81, 83, 84};
       for (int i = 0; i < 8; ++i) {
         // Each scale note has a quieter FM bell a major third (4 semitones) above it, 10 ms
         // later.
         fmBell(m, 0.05 * i, kScale[i], 0.45, 0, 0.7);
         fmBell(m, 0.05 * i + 0.01, kScale[i] + 4, 0.15, 0, 0.5);
       }
       glock(m, 0.42, 96, 0.25);
       room(m, 0.8, 0.2);
     }},
    {"row", 3, 1, 1.2, -2, [](Mix& m, Rng& r, int v) { matchWave(m, r, 0, v); }},
    {"row3", 2, 1, 1.3, -2, [](Mix& m, Rng& r, int v) { matchWave(m, r, 1, v); }},
    {"row4", 2, 1, 1.3, -2, [](Mix& m, Rng& r, int v) { matchWave(m, r, 2, v); }},
    {"row5", 2, 1, 1.4, -1, [](Mix& m, Rng& r, int v) { matchWave(m, r, 3, v); }},
    {"select_gift", 3, 1, 0.5, -7, [](Mix& m, Rng&, int v) {
       static constexpr int kNotes[3] = {88, 91, 93};
       celesta(m, 0, kNotes[v], 0.6, 0, 0.45);
       m.add(0, glide(2200, 2000, 0.02, 0.0005, 0.006), 0.12);
     }},
    {"start", 1, 2, 2.4, -1, [](Mix& m, Rng& r, int) {
       // Three sleigh-bell shakes 120 ms apart move from left (-0.4) to right (0.4).
       for (int i = 0; i < 3; ++i) sleigh(m, r, 0.12 * i, 0.5, -0.4 + 0.4 * i);
       // (n - 88) / 6 pans note 84 at about -0.67, note 88 in the centre and note 91 at 0.5.
       for (int n : {84, 88, 91}) glock(m, 0.36, n, 0.35, (n - 88) / 6.0);
       tube(m, 0.36, 72, 0.3);
       room(m, 0.8, 0.2);
     }},
    {"teleport", 1, 1, 1.3, -2, [](Mix& m, Rng& r, int) {
       // Two glides meet at about 0.33 s, one rising from 300 to 1500 Hz and the other falling
       // back; each is paired with a noise sweep moving in the same direction.
       m.add(0, glide(300, 1500, 0.35, 0.1, 1.0, 0.4), 0.35);
       m.add(0.33, glide(1500, 300, 0.35, 0.01, 0.2, 0.4), 0.35);
       m.add(0, noiseSweep(500, 5000, 4.0, 0.35, 0.25, 0.1, r), 0.6);
       m.add(0.33, noiseSweep(5000, 500, 4.0, 0.4, 0.02, 0.35, r), 0.6);
       room(m, 0.8, 0.2);
     }},
    {"warning", 1, 1, 0.35, -3, [](Mix& m, Rng&, int) {
       m.add(0, glide(1800, 1700, 0.05, 0.0005, 0.015, 0.2), 0.8);
       tink(m, 0.005, 93, 0.25, 0.06);
     }},
    {"bonus_score", 1, 1, 1.1, -2, [](Mix& m, Rng&, int) {
       glock(m, 0, 83, 0.5, 0, 0.9);
       glock(m, 0.07, 88, 0.55, 0, 1.0);
       room(m, 0.7, 0.12);
     }},
    {"bonus_wand", 1, 1, 1.4, -2, [](Mix& m, Rng& r, int) {
       static constexpr int kRun[5] = {79, 84, 88, 91, 96};
       for (int i = 0; i < 5; ++i) fmBell(m, 0.04 * i, kRun[i], 0.4, 0, 0.7);
       shimmer(m, r, 0.05, 0.6, 0.35, 6000, 10000);
       room(m, 0.82, 0.22);
     }},
    // New gifts grow for 300 ms and the board restarts this sound whenever it has ended, so it
    // lasts about as long as the growth: a soft rising bloom rather than a chattering pop.
    {"birth", 3, 1, 0.34, -7, [](Mix& m, Rng&, int v) {
       m.add(0, glide(420 + 40 * v, 840 + 80 * v, 0.26, 0.03, 0.1, 0.15), 1.0);
       tink(m, 0.16, 96 + 2 * v, 0.12, 0.04);
     }},
    // --- menus and pop-ups ---
    {"dialog", 1, 1, 1.1, -3, [](Mix& m, Rng& r, int) {
       whoosh(m, r, 0, 400, 2000, 0.3, 0.7);
       glock(m, 0.15, 88, 0.3, 0, 0.9);
       room(m, 0.7, 0.15);
     }},
    {"options", 1, 1, 0.6, -3, [](Mix& m, Rng& r, int) { whoosh(m, r, 0, 350, 2200, 0.42, 1.0, 1.0); }},
    {"toggle", 2, 1, 0.06, -8, [](Mix& m, Rng&, int v) {
       // Variant 1 is 300 Hz higher than variant 0.
       m.add(0, glide(2600 + 300 * v, 2400 + 300 * v, 0.03, 0.001, 0.008), 1.0);
     }},
    {"click", 3, 1, 0.12, -3, [](Mix& m, Rng& r, int v) {
       static constexpr double kWood[3] = {1100, 1250, 1000};
       m.add(0, glide(kWood[v], kWood[v] * 0.9, 0.06, 0.0005, 0.012, 0.3), 1.0);
       m.add(0, noiseSweep(4000, 3500, 1.0, 0.012, 0.0005, 0.01, r), 0.3);
     }},
    {"new_episode", 1, 2, 4.0, -1, [](Mix& m, Rng& r, int) {
       static constexpr int kCall[4] = {79, 84, 88, 91};
       // The four call notes pan -0.45, -0.15, 0.15 and 0.45.
       for (int i = 0; i < 4; ++i) celesta(m, 0.13 * i, kCall[i], 0.45, -0.45 + 0.3 * i, 1.2);
       for (int n : {60, 64, 67, 72}) tube(m, 0.55, n, 0.25, (n - 66) / 12.0, 3.0);
       padChord(m, r, 0.5, {55, 60, 64, 67, 72}, 2.6, 0.08);
       sleigh(m, r, 0.55, 0.35, -0.5);
       sleigh(m, r, 0.8, 0.3, 0.5);
       sparkle(m, r, 0.7, 1.2, 10, 0.1, 10);
       room(m, 0.88, 0.28);
     }},
    {"level_complete", 1, 2, 3.4, -1, [](Mix& m, Rng& r, int) {
       struct Note { double at; int note; double gain; };
       // Times are in seconds. The tune rises to 88 by 0.36 s, dips, and ends on 91 at 0.84 s,
       // where the last bass pluck and the pad chord land with it.
       static constexpr Note kTune[] = {{0, 76, 0.4}, {0.12, 79, 0.4}, {0.24, 84, 0.45}, {0.36, 88, 0.5},
                                        {0.6, 86, 0.4}, {0.72, 88, 0.45}, {0.84, 91, 0.55}};
       for (const Note& n : kTune) celesta(m, n.at, n.note, n.gain, 0.2, 1.4);
       m.add(0, pluck(midiHz(48), 1.5, 0.3, r), 0.5, -0.2);
       m.add(0.6, pluck(midiHz(43), 1.2, 0.3, r), 0.45, -0.2);
       m.add(0.84, pluck(midiHz(48), 1.8, 0.3, r), 0.5, -0.2);
       padChord(m, r, 0.84, {60, 64, 67, 72}, 1.8, 0.08);
       sparkle(m, r, 0.9, 0.6, 5, 0.08, 10);
       room(m, 0.85, 0.25);
     }},
    {"levcomppop2", 1, 1, 1.1, -2, [](Mix& m, Rng& r, int) {
       pop(m, 0, 400, 1200, 0.09, 0.5);
       whoosh(m, r, 0, 700, 3000, 0.18, 0.35);
       glock(m, 0.06, 84, 0.4, 0, 0.9);
       glock(m, 0.13, 91, 0.4, 0, 0.9);
       room(m, 0.7, 0.12);
     }},
    {"scoretick", 2, 1, 0.12, -6, [](Mix& m, Rng&, int v) { tink(m, 0, 96 + 2 * v, 1.0, 0.025); }},
    {"level_complete_puzzle", 1, 2, 3.4, -1, [](Mix& m, Rng& r, int) {
       static constexpr int kHarp[6] = {60, 64, 67, 71, 74, 79};
       // Six harp plucks 90 ms apart, panned from -0.5 to 0.5.
       for (int i = 0; i < 6; ++i) m.add(0.09 * i, pluck(midiHz(kHarp[i]), 2.0, 0.55, r), 0.4, -0.5 + 0.2 * i);
       glock(m, 0.56, 91, 0.4, 0.3, 1.6);
       glock(m, 0.7, 88, 0.3, 0.1, 1.6);
       for (int n : {60, 67, 72, 76}) tube(m, 0.56, n, 0.18, (n - 68) / 10.0, 2.6);
       sparkle(m, r, 0.8, 0.8, 6, 0.08, 9);
       room(m, 0.86, 0.26);
     }},
    {"intropop2", 1, 1, 0.9, -2, [](Mix& m, Rng& r, int) {
       pop(m, 0, 300, 800, 0.1, 0.6);
       whoosh(m, r, 0, 600, 3000, 0.2, 0.5);
       glock(m, 0.05, 91, 0.25, 0, 0.8);
       room(m, 0.7, 0.12);
     }},
    {"new_frame_present", 1, 2, 2.8, -2, [](Mix& m, Rng& r, int) {
       // sin(i * 1.3) * 0.6 scatters the ten notes across the stereo field instead of sweeping
       // them one way.
       for (int i = 0; i < 10; ++i) celesta(m, 0.12 * i, penta(i + 3), 0.3, std::sin(i * 1.3) * 0.6, 1.1);
       padChord(m, r, 0, {60, 67, 72, 76}, 2.0, 0.08);
       shimmer(m, r, 0.3, 1.4, 0.2, 5000, 8000);
       room(m, 0.88, 0.3);
     }},
    {"diamond_bonus", 1, 2, 2.6, -1, [](Mix& m, Rng& r, int) {
       // (n - 90) / 8 pans note 84 at -0.75 and note 96 at 0.75.
       for (int n : {84, 88, 91, 96}) glock(m, 0, n, 0.3, (n - 90) / 8.0, 1.6);
       tube(m, 0, 72, 0.3, 0, 2.2);
       sparkle(m, r, 0.05, 0.6, 12, 0.14, 9);
       shimmer(m, r, 0, 1.0, 0.3, 5000, 10000);
       room(m, 0.86, 0.26);
     }},
    {"combo1", 1, 1, 1.8, -2, [](Mix& m, Rng& r, int) { comboChimes(m, r, 1); }},
    {"combo2", 1, 1, 1.9, -2, [](Mix& m, Rng& r, int) { comboChimes(m, r, 2); }},
    {"combo3", 1, 1, 2.0, -2, [](Mix& m, Rng& r, int) { comboChimes(m, r, 3); }},
    {"combo4", 1, 1, 2.2, -1, [](Mix& m, Rng& r, int) { comboChimes(m, r, 4); }},
    // --- game screen ---
    {"timeup", 1, 1, 2.8, -2, [](Mix& m, Rng& r, int) {
       static constexpr int kFall[4] = {81, 77, 74, 69};
       // Four tubular-bell notes fall a quarter second apart: 81, 77, 74 and 69.
       for (int i = 0; i < 4; ++i) tube(m, 0.25 * i, kFall[i], 0.4, 0, 1.8);
       m.add(0, pad(midiHz(50), 2.0, 900, 0.3, 1.0, r), 0.15);
       room(m, 0.85, 0.22);
     }},
    {"bonuslife", 1, 1, 1.5, -2, [](Mix& m, Rng&, int) {
       // The run climbs to 96 and then repeats its last two notes.
       static constexpr int kRun[6] = {84, 88, 91, 96, 91, 96};
       for (int i = 0; i < 6; ++i) {
         glock(m, 0.07 * i, kRun[i], 0.4, 0, 0.9);
         keys(m, 0.07 * i, kRun[i] - 12, 0.15, 0, 0.4);
       }
       room(m, 0.78, 0.15);
     }},
    // --- effects flying over the board ---
    {"flycell", 2, 1, 0.7, -3, [](Mix& m, Rng& r, int v) {
       tink(m, 0, 100 + 2 * v, 0.5, 0.08);
       tink(m, 0.03, 95 + 2 * v, 0.3, 0.06);
       whoosh(m, r, 0, 3000, 800, 0.3, 0.6, 1.5);
     }},
    {"collectgem", 2, 1, 0.8, -3, [](Mix& m, Rng&, int v) {
       glock(m, 0, v == 0 ? 88 : 91, 0.5, 0, 0.6);
       glock(m, 0.06, v == 0 ? 93 : 96, 0.5, 0, 0.7);
     }},
    {"line4", 1, 1, 1.0, -3, [](Mix& m, Rng& r, int) {
       static constexpr int kRun[4] = {84, 88, 91, 96};
       for (int i = 0; i < 4; ++i) glock(m, 0.035 * i, kRun[i], 0.4, 0, 0.7);
       shimmer(m, r, 0, 0.4, 0.15);
       room(m, 0.75, 0.15);
     }},
    {"line5", 1, 1, 1.4, -2, [](Mix& m, Rng& r, int) {
       static constexpr int kRun[6] = {79, 84, 88, 91, 96, 100};
       for (int i = 0; i < 6; ++i) {
         glock(m, 0.035 * i, kRun[i], 0.4, 0, 0.9);
         glock(m, 0.035 * i + 0.01, kRun[i] - 12, 0.2, 0, 0.7);
       }
       shimmer(m, r, 0, 0.7, 0.25);
       room(m, 0.8, 0.2);
     }},
};

} // namespace

// The table is a const global built at static initialisation and is returned by reference.
const std::vector<Recipe>& recipes() { return kRecipes; }

std::string variantPath(const Recipe& recipe, int variant) {
    // A single-variant recipe names data/sound/<name>.wav; others add _1 to _N. So variant 0 of
    // "fall" is data/sound/fall_1.wav, while "done" is data/sound/done.wav.
    std::string stem = std::string("data/sound/") + recipe.name;
    if (recipe.variants > 1) stem += "_" + std::to_string(variant + 1);
    return stem + ".wav";
}

Mix renderVariant(const Recipe& recipe, int variant) {
    Mix mix(recipe.channels, recipe.seconds);
    // Each render gets its own generator, seeded from the recipe name and variant, so one recipe's
    // randomness does not depend on which recipes were rendered before it.
    Rng rng(seedOf(recipe.name, variant));
    recipe.render(mix, rng, variant);
    // Finishing runs after rendering, at the recipe's own peak level in dB.
    finishEffect(mix, recipe.peakDb);
    return mix;
}

} // namespace effects
