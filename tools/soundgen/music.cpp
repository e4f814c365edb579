/*
 * Composes and renders the two looping background tracks from fixed song plans. perform parses
 * each section's chord string, writes that section's melody with its own seeded Rng (optionally
 * opening with bars of an earlier section's tune), and hands both to Band. Band plays lead, pads,
 * bass, arpeggios, bells and beat into a dry Mix and a reverb-send Mix, while perform advances a
 * shared start time and carries the chord voicing from bar to bar. Afterwards the send is
 * reverberated into the dry mix, and finishLoop folds the ringing tail back onto the start. All
 * randomness comes from seeds derived from the song name, so output repeats exactly.
 */
#include "tools/soundgen/music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace music {

using namespace synth;

namespace {

// Semitone offsets of the major scale for steps 0 to 6 above the tonic; midiOf adds them to the
// tonic.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// These divide and take remainders rounding toward minus infinity (for positive b), so steps below
// the tonic fall into lower octaves: floorDiv(-1, 7) is -1 and floorMod(-1, 7) is 6, where plain /
// and % give 0 and -1.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((b - 1 - a) / b); }
int floorMod(int a, int b) { return a - b * floorDiv(a, b); }

enum class Lead { None, Celesta, Flute, Keys, Glock };

// One stretch of a song with one chord per bar. A section may take over the first bars of
// an earlier section's melody so that themes come back.
struct Section {
    const char* chords; // per bar: scale degree 1-7, a following '7' adds the seventh
    Lead lead;
    int melodyFrom; // earlier section whose melody opens this one, -1 for a fresh tune
    int reuseBars;
    int lift; // scale steps added to the melody's contour
    bool bells, beat, arpeggio;
    bool harmony; // the tune doubled a diatonic third below
};

struct Song {
    const char* name;
    int tonic; // MIDI note of the tonic just below the melody's range
    int beatsPerBar;
    double bpm;
    std::vector<Section> sections;
};

struct Chord {
    int degree; // 0-6
    bool seventh;
    // Steps compare modulo 7, so a chord tone counts in any octave: for degree 4, step 1 gives rel
    // 4 and is the fifth.
    bool has(int d) const {
        int rel = floorMod(d - degree, 7);
        return rel == 0 || rel == 2 || rel == 4 || (seventh && rel == 6);
    }
};

// Only digits 1 to 7 start a chord and all other characters are skipped; a '7' right after a digit
// is consumed as that chord's seventh, so "1 57" gives degree 0, then degree 4 with its seventh.
std::vector<Chord> parseChords(const char* text) {
    std::vector<Chord> out;
    for (const char* p = text; *p; ++p) {
        if (*p < '1' || *p > '7') continue;
        Chord c{*p - '1', false};
        if (p[1] == '7') {
            c.seventh = true;
            ++p;
        }
        out.push_back(c);
    }
    return out;
}

// Melody notes on the diatonic ladder: step 0 is the tonic, 7 the octave above.
struct Note {
    double beat;   // from the start of the section
    double length; // in beats
    int step;
    double velocity;
};

int midiOf(const Song& song, int step) {
    // Example with tonic 65: step 9 is one octave up plus kMajor[2], so 65 + 12 + 4 = 81; step -14
    // is two octaves down, 41.
    return song.tonic + 12 * floorDiv(step, 7) + kMajor[floorMod(step, 7)];
}

// Ties go to the lower step because only a strictly smaller distance replaces the best; with no
// chord tone in range it returns low.
int nearestChordTone(const Chord& chord, double aim, int low, int high) {
    int best = low;
    double bestDistance = 1e9;
    for (int d = low; d <= high; ++d) {
        if (!chord.has(d)) continue;
        double distance = std::fabs(d - aim);
        if (distance < bestDistance) {
            best = d;
            bestDistance = distance;
        }
    }
    return best;
}

// Each waltz cell sums to 3 beats and each common-time cell to 4; the last cell of each set is one
// whole-bar note.
const std::vector<std::vector<double>>& rhythmCells(int beatsPerBar) {
    static const std::vector<std::vector<double>> kWaltz = {{2, 1},        {1, 1, 1}, {1.5, 0.5, 1},
                                                            {2, 0.5, 0.5}, {1, 2},    {3}};
    static const std::vector<std::vector<double>> kCommon = {
        {1, 1, 2},    {1, 0.5, 0.5, 2}, {2, 2},    {1.5, 0.5, 1, 1},
        {1, 1, 1, 1}, {0.5, 0.5, 1, 2}, {2, 1, 1}, {3, 1}};
    return beatsPerBar == 3 ? kWaltz : kCommon;
}

// Notes on the main beats, and any note held for two beats or more, sound with the chord.
bool strongBeat(int beatsPerBar, double inBar, double length) {
    // inBar only ever sums halves and wholes, so the exact comparisons hold.
    return inBar == 0 || (beatsPerBar == 4 && inBar == 2) || length >= 2;
}

// Writes the tune of one section: an arch-shaped contour over eight-bar phrases, chord
// tones on the strong beats, steps and neighbour notes between, the opening motif coming
// back in the second half, and a long chord tone to close.
std::vector<Note> writeMelody(const Song& song, const std::vector<Chord>& chords, const Section& section,
                              const std::vector<Note>* earlier, Rng& rng) {
    // Contour targets in scale steps for the eight bars of a phrase; every written or moved note
    // is kept within kLow to kHigh.
    static constexpr int kArch[8] = {4, 6, 8, 6, 5, 8, 6, 3};
    constexpr int kLow = 2, kHigh = 11;
    const int bpb = song.beatsPerBar;
    const auto& cells = rhythmCells(bpb);
    std::vector<Note> tune;
    // Copied notes keep their beats and steps and are not refitted to this section's chords;
    // writing resumes from the last copied step.
    int reuse = earlier ? section.reuseBars : 0;
    if (earlier)
        for (const Note& n : *earlier)
            if (n.beat < reuse * bpb) tune.push_back(n);
    int cur = tune.empty() ? 4 : tune.back().step;

    int bars = int(chords.size());
    std::vector<int> cellOf(bars);
    // A cell is drawn for every bar, reused ones included, so the random stream does not depend on
    // reuseBars; bars 2 and 4 of a phrase repeat the rhythm of two bars back and bar 5 that of bar
    // 1.
    for (int b = 0; b < bars; ++b) {
        int inPhrase = b % 8;
        if (inPhrase == 2 || inPhrase == 4)
            cellOf[b] = cellOf[b - 2];
        else if (inPhrase == 5)
            cellOf[b] = cellOf[b - 4];
        else
            cellOf[b] = rng.below(int(cells.size()) - 1); // the last cell (one long note) closes only
    }
    int motifShift = 0;
    for (int b = reuse; b < bars; ++b) {
        int inPhrase = b % 8;
        const Chord& chord = chords[b];
        double target = kArch[inPhrase] + section.lift + rng.bipolar();
        // The final bar closes even mid-phrase, so a section's tune always ends on one long note.
        bool closing = inPhrase == 7 || b == bars - 1;
        if (closing) {
            // End on the chord's root when it is the tonic, else on its nearest tone.
            int end = nearestChordTone(chord, cur, kLow, kHigh);
            // On the tonic chord the tune ends on step 7 when the current step is 4 or above, else
            // on step 0.
            if (chord.degree == 0) end = cur >= 4 ? 7 : 0;
            tune.push_back({double(b * bpb), double(bpb), end, 0.9});
            cur = end;
            continue;
        }
        // Bars 4 and 5 of a phrase repeat the shape of bars 0 and 1, moved onto the new chord.
        if (inPhrase == 4 || inPhrase == 5) {
            // When bar b - 4 holds no notes, this bar falls through to fresh writing below.
            int from = b - 4;
            std::vector<Note> motif;
            for (const Note& n : tune)
                if (n.beat >= from * bpb && n.beat < (from + 1) * bpb) motif.push_back(n);
            if (!motif.empty()) {
                // The whole two-bar motif moves by one amount, fixed at its first note.
                if (inPhrase == 4)
                    motifShift = nearestChordTone(chord, motif[0].step + 1, kLow, kHigh) - motif[0].step;
                for (Note n : motif) {
                    n.beat += 4 * bpb;
                    n.step = std::clamp(n.step + motifShift, kLow, kHigh);
                    double inBar = n.beat - b * bpb;
                    if (strongBeat(bpb, inBar, n.length) && !chord.has(n.step))
                        n.step = nearestChordTone(chord, n.step, kLow, kHigh);
                    tune.push_back(n);
                    cur = n.step;
                }
                continue;
            }
        }
        double inBar = 0;
        double nextTarget = kArch[(inPhrase + 1) % 8] + section.lift;
        for (double length : cells[cellOf[b]]) {
            bool strong = strongBeat(bpb, inBar, length);
            int step;
            if (strong) {
                // A downbeat aims halfway between the current step and this bar's target; a later
                // strong note aims one step toward the next bar's target.
                double aim = inBar == 0 ? 0.5 * (cur + target) : cur + (nextTarget > cur ? 1 : -1);
                step = nearestChordTone(chord, aim, kLow, kHigh);
            } else {
                // A weak note moves toward the next target, by coin toss when level with it; a
                // roll under 0.25 reverses, and one from 0.25 to 0.4 leaps two steps if that lands
                // on a chord tone. Example: cur 5, nextTarget 8, roll 0.3, chord holding step 7
                // gives 7.
                int dir = nextTarget > cur ? 1 : nextTarget < cur ? -1 : (rng.uniform() < 0.5 ? 1 : -1);
                double roll = rng.uniform();
                if (roll < 0.25)
                    dir = -dir;
                else if (roll < 0.4 && chord.has(cur + 2 * dir))
                    dir *= 2;
                step = std::clamp(cur + dir, kLow, kHigh);
            }
            tune.push_back({b * bpb + inBar, length, step, strong ? 0.85 : 0.7});
            cur = step;
            inBar += length;
        }
    }
    return tune;
}

// Chord notes in the middle register, moving as little as possible from the last voicing.
std::vector<int> voiceChord(const Song& song, const Chord& chord, const std::vector<int>& previous) {
    int size = chord.seventh ? 4 : 3;
    std::vector<int> best;
    int bestMove = 1 << 30;
    for (int inversion = 0; inversion < size; ++inversion) {
        // Every inversion is tried at three octaves; each tone is raised by octaves until it sits
        // above the one before, so voicings always ascend.
        for (int base = -14; base <= 0; base += 7) {
            std::vector<int> notes;
            for (int k = 0; k < size; ++k) {
                int tone = (inversion + k) % size;
                int step = chord.degree + 2 * tone + base;
                while (!notes.empty() && midiOf(song, step) <= notes.back()) step += 7;
                notes.push_back(midiOf(song, step));
            }
            // Leaving the register costs more than any smooth move.
            int move = 8 * (std::max(0, song.tonic - 10 - notes.front()) +
                            std::max(0, notes.back() - song.tonic - 8));
            for (size_t k = 0; k < notes.size(); ++k)
                move += previous.empty() ? std::abs(notes[k] - (song.tonic - 3))
                                         : std::abs(notes[k] - previous[std::min(k, previous.size() - 1)]);
            // A strict comparison keeps the first voicing found among equal costs.
            if (move < bestMove) {
                bestMove = move;
                best = notes;
            }
        }
    }
    return best;
}

// Holds references to the song, both mixes and the shared Rng, so the caller's objects must
// outlive it.
struct Band {
    const Song& song;
    Mix& dry;
    Mix& send;
    Rng& rng;
    double beatSeconds;
    std::vector<Signal> sleighs;

    // Every sound passes through here and draws from rng, so reordering any call changes all later
    // timings and gains. Starts before zero are clamped to zero; the send copy shares time and
    // pan.
    void play(double at, const Signal& voice, double gain, double pan, double sendLevel) {
        double jitter = 0.004 * rng.bipolar();
        double g = gain * rng.around(0.08);
        dry.add(std::max(0.0, at + jitter), voice, g, pan);
        if (sendLevel > 0) send.add(std::max(0.0, at + jitter), voice, g * sendLevel, pan);
    }

    void lead(Lead kind, double at, int note, double beats, double velocity) {
        double hold = beats * beatSeconds;
        switch (kind) {
        case Lead::Celesta:
            play(at, bell(midiHz(note + 12), std::max(1.8, hold + 1.0), kCelesta), 0.5 * velocity, 0.1, 0.5);
            break;
        case Lead::Flute:
            play(at, flute(midiHz(note), hold * 0.95 + 0.08, rng), 0.42 * velocity, -0.1, 0.6);
            break;
        case Lead::Keys: {
            FmShape shape;
            shape.index = 1.6;
            shape.sustainIndex = 0.2;
            shape.indexDecay = 0.1;
            shape.decay = 0.45 + 0.15 * beats;
            play(at, fmTone(midiHz(note), hold + 0.5, shape), 0.45 * velocity, 0.05, 0.4);
            play(at, bell(midiHz(note + 12), 1.0, kGlockenspiel), 0.08 * velocity, 0.3, 0.5);
            break;
        }
        case Lead::Glock:
            play(at, bell(midiHz(note + 12), std::max(1.4, hold + 0.8), kGlockenspiel), 0.32 * velocity, 0.15,
                 0.6);
            play(at, bell(midiHz(note), std::max(1.0, hold + 0.5), kCelesta), 0.25 * velocity, -0.15, 0.4);
            break;
        case Lead::None: break;
        }
    }

    void bass(double at, int note, double beats) {
        // The glide has equal start and end pitch, giving a steady sine under the pluck that is
        // kept out of the reverb.
        play(at, pluck(midiHz(note), beats * beatSeconds + 0.4, 0.25, rng), 0.5, 0, 0.1);
        play(at, glide(midiHz(note), midiHz(note), beats * beatSeconds + 0.2, 0.005, 0.5), 0.22, 0, 0);
    }

    // `following` is the first chord after this section (the loop's first after the last).
    void section(const Section& s, const std::vector<Chord>& chords, const Chord& following,
                 const std::vector<Note>& tune, double start, std::vector<int>& voicing) {
        const int bpb = song.beatsPerBar;
        double bar = bpb * beatSeconds;
        for (const Note& n : tune) {
            lead(s.lead, start + n.beat * beatSeconds, midiOf(song, n.step), n.length, n.velocity);
            // Step - 2 is a diatonic third below, played at 0.55 of the note's velocity.
            if (s.harmony)
                lead(s.lead, start + n.beat * beatSeconds, midiOf(song, n.step - 2), n.length,
                     0.55 * n.velocity);
        }
        for (size_t b = 0; b < chords.size(); ++b) {
            const Chord& chord = chords[b];
            double t = start + b * bar;
            // The voicing chains from bar to bar and, through the reference, across sections.
            voicing = voiceChord(song, chord, voicing);
            for (size_t k = 0; k < voicing.size(); ++k)
                play(t - 0.03, pad(midiHz(voicing[k]), bar + 0.7, 1500, 0.35, 0.6, rng), 0.075,
                     -0.5 + k / 3.0, 0.8);
            int root = midiOf(song, chord.degree - 14);
            // Degree - 10 is the fifth (degree + 4) two octaves down.
            int fifth = midiOf(song, chord.degree - 10);
            const Chord& next = b + 1 < chords.size() ? chords[b + 1] : following;
            int nextRoot = midiOf(song, next.degree - 14);
            if (bpb == 3) {
                // Waltz: bass on one, soft chords on two and three.
                bass(t, root, 2);
                for (int beat = 1; beat < 3; ++beat)
                    for (int note : voicing) {
                        FmShape shape;
                        shape.index = 1.2;
                        shape.decay = 0.25;
                        play(t + beat * beatSeconds, fmTone(midiHz(note), 0.6, shape), 0.07, 0.25, 0.3);
                    }
            } else {
                // The fourth beat leads into the next root: a semitone below it when it lies
                // higher, else two semitones above. Root 43 to 48 gives 47; to 43 gives 45.
                int approach = nextRoot + (nextRoot > root ? -1 : 2);
                const int line[4] = {root, fifth, root + 12, approach};
                for (int beat = 0; beat < 4; ++beat) bass(t + beat * beatSeconds, line[beat], 1);
            }
            if (s.arpeggio) {
                std::vector<int> up = voicing;
                up.push_back(voicing[0] + 12);
                up.push_back(voicing[1] + 12);
                int count = bpb * 2;
                for (int i = 0; i < count; ++i) {
                    // k runs 0, 1, 2, 3, 4, 3, 2, 1 over eight eighths, up and back down through
                    // the voicing and its octave copies; a waltz bar plays only the first six.
                    int k = i % 8 < 5 ? i % 8 : 8 - i % 8;
                    int note = up[std::min<size_t>(k, up.size() - 1)];
                    play(t + i * beatSeconds / 2, pluck(midiHz(note), 0.9, 0.6, rng), 0.13,
                         i % 2 ? 0.35 : -0.35, 0.5);
                }
            }
            // On even bars the chord's third sounds on the downbeat and its fifth on the last
            // beat, both above the melody's octave.
            if (s.bells && b % 2 == 0) {
                int third = midiOf(song, chord.degree + 2 + 7);
                play(t, bell(midiHz(third + 12), 2.0, kGlockenspiel), 0.1, 0.45, 0.8);
                int fifthUp = midiOf(song, chord.degree + 4 + 7);
                play(t + (bpb - 1) * beatSeconds, bell(midiHz(fifthUp + 12), 1.5, kGlockenspiel), 0.07, -0.45,
                     0.8);
            }
            if (s.beat) {
                // Kicks fall on beats 0 and 2; the sleigh eighths are louder on beats 1 and 3 (e =
                // 2 and 6).
                for (int beat = 0; beat < bpb; beat += 2)
                    play(t + beat * beatSeconds, glide(110, 45, 0.3, 0.002, 0.09), 0.45, 0, 0);
                for (int e = 0; e < bpb * 2; ++e) {
                    double gain = e % 4 == 2 ? 0.1 : 0.05;
                    play(t + e * beatSeconds / 2, sleighs[rng.below(int(sleighs.size()))], gain, -0.3, 0.3);
                }
            }
        }
    }
};

Mix perform(const Song& song) {
    // Example, menu: 36 bars of 3 beats at 84 bpm is 108 beats of 0.714 s, a loop of about 77.1 s.
    double beatSeconds = 60.0 / song.bpm;
    int totalBars = 0;
    std::vector<std::vector<Chord>> chords;
    for (const Section& s : song.sections) {
        chords.push_back(parseChords(s.chords));
        totalBars += int(chords.back().size());
    }
    double length = totalBars * song.beatsPerBar * beatSeconds;
    size_t loopFrames = size_t(std::lround(length * kRate));
    constexpr double kTail = 5.0; // the last notes and the room ring on into the loop's start
    Mix dry(2, length + kTail), send(2, length + kTail);
    // The band's Rng uses variant 0; sections use 1 and up, so melodies do not depend on how many
    // sounds the band drew.
    Rng rng(seedOf(song.name, 0));
    Band band{song, dry, send, rng, beatSeconds, {}};
    for (int k = 0; k < 4; ++k) band.sleighs.push_back(sleighBell(0.25, rng));

    std::vector<std::vector<Note>> tunes(song.sections.size());
    std::vector<int> voicing;
    double start = 0;
    for (size_t i = 0; i < song.sections.size(); ++i) {
        const Section& s = song.sections[i];
        Rng tuneRng(seedOf(song.name, int(i) + 1));
        if (s.lead != Lead::None) {
            // melodyFrom must name an earlier section, whose tune is already written; a section
            // without a lead gets an empty tune.
            const std::vector<Note>* earlier = s.melodyFrom >= 0 ? &tunes[s.melodyFrom] : nullptr;
            tunes[i] = writeMelody(song, chords[i], s, earlier, tuneRng);
        }
        // The last section's following chord wraps to the first, so the bass leads smoothly across
        // the loop point.
        band.section(s, chords[i], chords[(i + 1) % chords.size()][0], tunes[i], start, voicing);
        start += chords[i].size() * song.beatsPerBar * beatSeconds;
    }
    reverb(send, dry, {0.86, 0.4, 0.3});
    // finishLoop adds everything past loopFrames onto the start, removes each channel's mean and
    // scales the peak to -1.5 dB.
    finishLoop(dry, loopFrames, -1.5);
    return dry;
}

// A gentle waltz for the menus.
Mix composeMenu() {
    // Fields per section: chords, lead, melodyFrom, reuseBars, lift, bells, beat, arpeggio,
    // harmony. The last section reuses all 8 bars of section 2, so it replays that tune whole,
    // doubled in thirds.
    Song song{"menu",
              65,
              3,
              84.0,
              {
                  {"1 4 1 5", Lead::None, -1, 0, 0, true, false, false, false},
                  {"1 6 4 5 1 6 2 5", Lead::Celesta, -1, 0, 0, false, false, false, false},
                  {"1 6 4 5 1 6 5 1", Lead::Celesta, 1, 6, 0, true, false, false, false},
                  {"4 5 3 6 2 5 1 57", Lead::Flute, -1, 0, 1, true, false, false, false},
                  {"1 6 4 5 1 6 5 1", Lead::Glock, 2, 8, 0, true, false, false, true},
              }};
    return perform(song);
}

// A livelier tune with a beat and sleigh bells for play.
Mix composeGame() {
    // The fifth section reopens with six bars of the fourth, whose first six chords it shares.
    Song song{"game",
              67,
              4,
              116.0,
              {
                  {"1 4 6 5", Lead::None, -1, 0, 0, true, false, true, false},
                  {"1 5 6 4 1 5 4 5", Lead::Keys, -1, 0, 0, false, true, true, false},
                  {"1 5 6 4 1 5 4 1", Lead::Keys, 1, 6, 0, true, true, true, false},
                  {"6 4 1 5 6 4 2 5", Lead::Flute, -1, 0, 1, true, true, false, false},
                  {"6 4 1 5 6 4 2 57", Lead::Flute, 3, 6, 1, true, true, true, true},
                  {"1 5 6 4 1 5 4 1", Lead::Glock, 2, 8, 0, true, true, true, true},
              }};
    return perform(song);
}

const std::vector<Track> kTracks = {{"menu", composeMenu}, {"game", composeGame}};

} // namespace

const std::vector<Track>& tracks() { return kTracks; }

// The path is relative to the content root, which the caller prepends.
std::string trackPath(const Track& track) { return std::string("data/sound/music/") + track.name + ".ogg"; }

} // namespace music
