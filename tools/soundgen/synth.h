// Sound synthesis building blocks for the content generator: a seeded noise source, note
// voices (bells, FM tones, plucked strings, glides, filtered noise, pads), a stereo reverb
// and the finishing steps (DC removal, click-free edges, peak normalisation).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

// Same seed, same numbers on every build and machine (no library distributions).
class Rng {
public:
    explicit Rng(uint64_t seed);
    double uniform(); // [0, 1)
    double bipolar(); // [-1, 1)
    int below(int n); // 0 .. n-1
    // A small random spread around 1 (for velocities and detunes).
    double around(double spread) { return 1.0 + spread * bipolar(); }

private:
    uint64_t state;
};

// A stable seed for a named piece of content.
uint64_t seedOf(std::string_view name, int variant);

double midiHz(double note);
int samplesOf(double seconds);

// One or two channels of float samples at kRate, all the same length.
struct Mix {
    Mix(int channels, double seconds);
    int channels;
    Signal ch[2];
    size_t frames() const { return ch[0].size(); }
    // Adds a mono voice starting at `seconds`; pan -1 (left) .. 1 (right) on a stereo mix
    // (constant-power), ignored on a mono one. Samples past the end are dropped.
    void add(double seconds, const Signal& voice, double gain, double pan = 0.0);
};

// --- voices: each returns one mono note, already enveloped ---

// Struck bell or glockenspiel: inharmonic partials, the higher ones dying sooner.
struct Partial {
    double ratio;
    double level;
    double decay; // seconds for the partial to fall by 1/e
};
Signal bell(double hz, double seconds, const std::vector<Partial>& partials, double attack = 0.002);
extern const std::vector<Partial> kGlockenspiel;
extern const std::vector<Partial> kTubular;
extern const std::vector<Partial> kCelesta;

// Two-operator FM: the modulation index falls from `index` to `index * sustainIndex`
// with time constant `indexDecay`; the amplitude rises over `attack` and decays with `decay`.
struct FmShape {
    double ratio = 1.0;
    double index = 2.0;
    double sustainIndex = 0.2;
    double indexDecay = 0.15;
    double attack = 0.004;
    double decay = 0.6;
};
Signal fmTone(double hz, double seconds, const FmShape& shape);

// Plucked string (Karplus-Strong); brightness 0..1 sets the damping of the loop filter.
Signal pluck(double hz, double seconds, double brightness, Rng& rng);

// A sine (plus an optional share of its octave and fifth) sliding exponentially from f0 to
// f1 over `seconds`, with attack and exponential decay: blips, pops and thuds.
Signal glide(double f0, double f1, double seconds, double attack, double decay, double overtone = 0.0);

// White noise through a band-pass sweeping exponentially from f0 to f1 Hz, shaped by a
// linear attack and a raised-cosine release that ends at `seconds`.
Signal noiseSweep(double f0, double f1, double q, double seconds, double attack, double release, Rng& rng);

// Soft pad: detuned band-limited saws through a low-pass, slow attack and release.
Signal pad(double hz, double seconds, double cutoff, double attack, double release, Rng& rng);

// Soft flute-like lead: sine with a touch of second harmonic, delayed vibrato and breath.
Signal flute(double hz, double seconds, Rng& rng);

// One shake of a sleigh bell: a burst of tiny high bells.
Signal sleighBell(double seconds, Rng& rng);

// --- processing ---

// Room reverb of `in` added onto `out` (same length and channels; may be the same mix):
// a comb and all-pass network per channel.
struct RoomShape {
    double size = 0.8; // comb feedback 0.7 .. 0.98
    double damp = 0.3;
    double wet = 0.25;
};
void reverb(const Mix& in, Mix& out, const RoomShape& room);

// Multiplies by a gain curve: linear attack over `attack` seconds, exponential decay.
void envelope(Signal& s, double attack, double decay);

// Removes the signal's DC with a 20 Hz high-pass, trims the silent tail, fades both ends
// (2 ms in; out over the last third, 15 to 600 ms) and scales the loudest sample to
// `peakDb` dBFS.
void finishEffect(Mix& mix, double peakDb);

// For a loop: adds whatever rings past `loopFrames` back onto the start, cuts the mix to
// that length, takes out each channel's mean and scales the peak to `peakDb` dBFS.
void finishLoop(Mix& mix, size_t loopFrames, double peakDb);

double peakOf(const Mix& mix);

} // namespace synth
