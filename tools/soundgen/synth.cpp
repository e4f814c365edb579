#include "tools/soundgen/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {

namespace {

// Sine by table lookup with linear interpolation: about -130 dB of error, and far cheaper
// than std::sin for the millions of oscillator samples of the music.
constexpr int kSineBits = 12;
constexpr int kSineSize = 1 << kSineBits;

const std::array<float, kSineSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i) t[i] = float(std::sin(2.0 * kPi * i / kSineSize));
        return t;
    }();
    return table;
}

// Sine of a phase given in cycles (any real value).
inline double sineCycles(double cycles) {
    const auto& t = sineTable();
    double p = (cycles - std::floor(cycles)) * kSineSize;
    int i = int(p);
    double f = p - i;
    return t[i] + (t[i + 1] - t[i]) * f;
}

// Zero-delay-feedback state-variable filter: stays stable while its cutoff sweeps.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double a1 = 0, a2 = 0, a3 = 0, k = 1;
    void tune(double hz, double q) {
        hz = std::clamp(hz, 10.0, kRate * 0.45);
        double g = std::tan(kPi * hz / kRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns the band-pass output scaled to unity gain at the centre; `low` gets the low-pass.
    double run(double x, double& low) {
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        return v1 * k;
    }
};

// Band-limited sawtooth step correction (polyBLEP) for phase t in [0,1) advancing by dt.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Raised-cosine fade factor for i in [0, n): 0 at the start, 1 at the end.
inline double riseCos(size_t i, size_t n) { return 0.5 - 0.5 * std::cos(kPi * double(i) / double(n)); }

void fadeEdges(Signal& s, size_t in, size_t out) {
    in = std::min(in, s.size());
    out = std::min(out, s.size());
    for (size_t i = 0; i < in; ++i) s[i] *= float(riseCos(i, in));
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(riseCos(i, out));
}

} // namespace

Rng::Rng(uint64_t seed) : state(seed ^ 0x9E3779B97F4A7C15ull) {}

double Rng::uniform() {
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::bipolar() { return 2.0 * uniform() - 1.0; }

int Rng::below(int n) { return std::min(n - 1, int(uniform() * n)); }

uint64_t seedOf(std::string_view name, int variant) {
    uint64_t h = 1469598103934665603ull;
    for (char c : name) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return (h ^ uint64_t(variant + 1)) * 1099511628211ull;
}

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

int samplesOf(double seconds) { return std::max(1, int(std::lround(seconds * kRate))); }

Mix::Mix(int channelCount, double seconds) : channels(channelCount) {
    for (int c = 0; c < channels; ++c) ch[c].assign(samplesOf(seconds), 0.0f);
}

void Mix::add(double seconds, const Signal& voice, double gain, double pan) {
    long start = std::lround(seconds * kRate);
    double g[2] = {gain, gain};
    if (channels == 2) {
        // Constant power, unity in the centre.
        double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        g[0] = gain * std::cos(angle) * std::sqrt(2.0);
        g[1] = gain * std::sin(angle) * std::sqrt(2.0);
    }
    for (int c = 0; c < channels; ++c) {
        Signal& out = ch[c];
        for (size_t i = 0; i < voice.size(); ++i) {
            long at = start + long(i);
            if (at < 0) continue;
            if (at >= long(out.size())) break;
            out[at] += float(g[c] * voice[i]);
        }
    }
}

// Bar and bell modes. The glockenspiel uses the overtones of a free bar, the tubular set
// a low hum under a bright strike with two slightly mistuned pairs that beat slowly.
const std::vector<Partial> kGlockenspiel = {
    {1.0, 1.0, 1.4}, {2.76, 0.35, 0.45}, {5.40, 0.16, 0.16}, {8.93, 0.07, 0.07}};
const std::vector<Partial> kTubular = {{0.5, 0.25, 2.2}, {1.0, 1.0, 1.8},    {1.003, 0.5, 1.6},
                                       {2.0, 0.45, 0.9}, {2.41, 0.3, 0.6},   {2.985, 0.25, 0.45},
                                       {3.0, 0.2, 0.45}, {4.16, 0.12, 0.25}, {5.43, 0.08, 0.15}};
const std::vector<Partial> kCelesta = {
    {1.0, 1.0, 0.9}, {2.0, 0.3, 0.35}, {3.0, 0.1, 0.18}, {4.2, 0.12, 0.06}, {6.9, 0.05, 0.03}};

Signal bell(double hz, double seconds, const std::vector<Partial>& partials, double attack) {
    Signal s(samplesOf(seconds), 0.0f);
    for (const Partial& p : partials) {
        double f = hz * p.ratio;
        if (f >= kRate * 0.45) continue;
        // Rotating phasor: exact and cheap for one fixed frequency.
        double c = std::cos(2 * kPi * f / kRate), sn = std::sin(2 * kPi * f / kRate);
        double x = 1.0, y = 0.0;
        double amp = p.level, fall = std::exp(-1.0 / (p.decay * kRate));
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] += float(amp * y);
            double nx = x * c - y * sn;
            y = x * sn + y * c;
            x = nx;
            amp *= fall;
        }
    }
    // A note cut while it still rings is damped over 40 ms, like a hand on the bar.
    fadeEdges(s, size_t(attack * kRate), std::min(s.size() / 4, size_t(0.04 * kRate)));
    return s;
}

Signal fmTone(double hz, double seconds, const FmShape& shape) {
    Signal s(samplesOf(seconds));
    double dc = hz / kRate, dm = hz * shape.ratio / kRate;
    double pc = 0, pm = 0;
    double swing = shape.index * (1.0 - shape.sustainIndex);
    double swingFall = std::exp(-1.0 / (shape.indexDecay * kRate));
    double ampFall = std::exp(-1.0 / (shape.decay * kRate));
    double amp = 1.0;
    size_t rise = std::max<size_t>(1, size_t(shape.attack * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double index = shape.index * shape.sustainIndex + swing;
        double gain = i < rise ? double(i) / rise : 1.0;
        s[i] = float(gain * amp * sineCycles(pc + index / (2 * kPi) * sineCycles(pm)));
        pc += dc;
        pm += dm;
        swing *= swingFall;
        amp *= ampFall;
    }
    fadeEdges(s, 0, size_t(0.01 * kRate));
    return s;
}

Signal pluck(double hz, double seconds, double brightness, Rng& rng) {
    Signal s(samplesOf(seconds));
    // The two-point average in the loop adds half a sample of delay; an all-pass takes the
    // rest of the fraction so high notes stay in tune.
    double period = kRate / hz - 0.5;
    int n = std::max(2, int(period));
    double frac = period - n;
    if (frac < 0.1) {
        n -= 1;
        frac += 1.0;
    }
    double apc = (1.0 - frac) / (1.0 + frac);
    // The string starts as noise through two low-pass stages: the darker, the softer the pick.
    std::vector<double> line(n);
    double smooth = 0.03 + 0.7 * std::pow(std::clamp(brightness, 0.0, 1.0), 2.0);
    double low1 = 0, low2 = 0, mean = 0;
    auto next = [&] {
        low1 += smooth * (rng.bipolar() - low1);
        low2 += smooth * (low1 - low2);
        return low2;
    };
    for (int settle = 0; settle < 64; ++settle) next();
    for (double& v : line) {
        v = next();
        mean += v;
    }
    mean /= n;
    // The loop wraps the line end onto its start: a sine taper meets both at zero, so the
    // wrap does not click once per period.
    double peak = 1e-9;
    for (int i = 0; i < n; ++i) {
        line[i] = (line[i] - mean) * std::sin(kPi * (i + 0.5) / n);
        peak = std::max(peak, std::fabs(line[i]));
    }
    for (double& v : line) v /= peak;
    // Loss per period: higher notes pass the filter more often, so they need less.
    double loss = std::pow(0.5, 1.0 / (hz * (0.35 + 1.2 * brightness)));
    double prev = 0, apIn = 0, apOut = 0;
    int at = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double cur = line[at];
        double avg = 0.5 * (cur + prev) * loss;
        prev = cur;
        double y = apc * avg + apIn - apc * apOut;
        apIn = avg;
        apOut = y;
        line[at] = y;
        at = (at + 1) % n;
        s[i] = float(cur);
    }
    fadeEdges(s, size_t(0.001 * kRate), size_t(0.03 * kRate));
    return s;
}

Signal glide(double f0, double f1, double seconds, double attack, double decay, double overtone) {
    Signal s(samplesOf(seconds));
    double phase = 0, amp = 1.0, fall = std::exp(-1.0 / (decay * kRate));
    double ratio = std::log(f1 / f0);
    size_t rise = std::max<size_t>(1, size_t(attack * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / s.size();
        double f = f0 * std::exp(ratio * t);
        double v =
            sineCycles(phase) + overtone * (0.6 * sineCycles(2 * phase) + 0.4 * sineCycles(1.5 * phase));
        double gain = i < rise ? double(i) / rise : amp;
        if (i >= rise) amp *= fall;
        s[i] = float(gain * v / (1.0 + overtone));
        phase += f / kRate;
    }
    fadeEdges(s, 0, size_t(0.005 * kRate));
    return s;
}

Signal noiseSweep(double f0, double f1, double q, double seconds, double attack, double release, Rng& rng) {
    Signal s(samplesOf(seconds));
    // Two band-pass stages: the skirts fall at 12 dB per octave, so the hiss stays soft.
    Svf first, second;
    double ratio = std::log(f1 / f0), low;
    size_t rise = std::max<size_t>(1, size_t(attack * kRate));
    size_t fall = std::min(s.size(), std::max<size_t>(1, size_t(release * kRate)));
    for (size_t i = 0; i < s.size(); ++i) {
        if ((i & 15) == 0) {
            double hz = f0 * std::exp(ratio * double(i) / s.size());
            first.tune(hz, q);
            second.tune(hz, q);
        }
        double v = second.run(first.run(rng.bipolar(), low), low);
        double gain = i < rise ? double(i) / rise : 1.0;
        size_t left = s.size() - i;
        if (left <= fall) gain *= riseCos(left, fall);
        s[i] = float(v * gain);
    }
    return s;
}

Signal pad(double hz, double seconds, double cutoff, double attack, double release, Rng& rng) {
    Signal s(samplesOf(seconds));
    constexpr int kVoices = 3;
    const double detune[kVoices] = {1.0, 1.0045, 0.9957};
    double phase[kVoices];
    for (double& p : phase) p = rng.uniform();
    Svf filter;
    filter.tune(cutoff, 0.6);
    double low;
    for (size_t i = 0; i < s.size(); ++i) {
        double v = 0;
        for (int k = 0; k < kVoices; ++k) {
            double dt = hz * detune[k] / kRate;
            v += 2.0 * phase[k] - 1.0 - polyBlep(phase[k], dt);
            phase[k] += dt;
            if (phase[k] >= 1.0) phase[k] -= 1.0;
        }
        filter.run(v / kVoices, low);
        s[i] = float(low);
    }
    fadeEdges(s, size_t(attack * kRate), size_t(release * kRate));
    return s;
}

Signal flute(double hz, double seconds, Rng& rng) {
    Signal s(samplesOf(seconds));
    Svf breath;
    breath.tune(hz * 3.0, 1.5);
    double phase = 0, low;
    double vibRate = 4.8 + 0.6 * rng.uniform();
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double depth = 0.004 * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
        double f = hz * (1.0 + depth * sineCycles(vibRate * t));
        double v = sineCycles(phase) + 0.12 * sineCycles(2 * phase) + 0.04 * sineCycles(3 * phase);
        v += 0.06 * breath.run(rng.bipolar(), low);
        s[i] = float(v);
        phase += f / kRate;
    }
    fadeEdges(s, size_t(0.06 * kRate), size_t(std::min(0.15, seconds * 0.4) * kRate));
    return s;
}

Signal sleighBell(double seconds, Rng& rng) {
    Signal s(samplesOf(seconds), 0.0f);
    for (int k = 0; k < 7; ++k) {
        double onset = 0.025 * rng.uniform();
        double hz = 2600.0 + 4200.0 * rng.uniform();
        Signal jingle =
            bell(hz, seconds - onset,
                 {{1.0, 1.0, 0.05 + 0.06 * rng.uniform()}, {1.57, 0.5, 0.03}, {2.31, 0.3, 0.02}}, 0.0005);
        size_t at = size_t(onset * kRate);
        for (size_t i = 0; i < jingle.size() && at + i < s.size(); ++i) s[at + i] += 0.3f * jingle[i];
    }
    Signal hiss = noiseSweep(7500, 6000, 1.2, std::min(seconds, 0.09), 0.001, 0.08, rng);
    for (size_t i = 0; i < hiss.size() && i < s.size(); ++i) s[i] += 0.5f * hiss[i];
    return s;
}

void reverb(const Mix& in, Mix& out, const RoomShape& room) {
    // Parallel damped combs into series all-passes per channel; the right channel's delays
    // are a little longer, which decorrelates the two sides.
    static constexpr int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int kPasses[4] = {556, 441, 341, 225};
    constexpr int kSpread = 23;
    struct Line {
        std::vector<float> buf;
        size_t at = 0;
        float store = 0;
    };
    int outputs = out.channels;
    std::vector<Line> combs(8 * outputs), passes(4 * outputs);
    for (int c = 0; c < outputs; ++c) {
        for (int k = 0; k < 8; ++k) combs[c * 8 + k].buf.assign(kCombs[k] + c * kSpread, 0.0f);
        for (int k = 0; k < 4; ++k) passes[c * 4 + k].buf.assign(kPasses[k] + c * kSpread, 0.0f);
    }
    float feedback = float(std::clamp(room.size, 0.0, 0.98));
    float damp = float(room.damp);
    size_t frames = std::min(in.frames(), out.frames());
    for (size_t i = 0; i < frames; ++i) {
        // Read the input before writing: `in` and `out` may be one mix.
        float x = in.channels == 2 ? 0.5f * (in.ch[0][i] + in.ch[1][i]) : in.ch[0][i];
        x *= 0.015f;
        for (int c = 0; c < outputs; ++c) {
            float acc = 0;
            for (int k = 0; k < 8; ++k) {
                Line& l = combs[c * 8 + k];
                float y = l.buf[l.at];
                l.store = y * (1 - damp) + l.store * damp;
                l.buf[l.at] = x + l.store * feedback;
                if (++l.at == l.buf.size()) l.at = 0;
                acc += y;
            }
            for (int k = 0; k < 4; ++k) {
                Line& l = passes[c * 4 + k];
                float y = l.buf[l.at];
                l.buf[l.at] = acc + y * 0.5f;
                if (++l.at == l.buf.size()) l.at = 0;
                acc = y - acc;
            }
            out.ch[c][i] += float(room.wet) * 3.0f * acc;
        }
    }
}

void envelope(Signal& s, double attack, double decay) {
    size_t rise = std::max<size_t>(1, size_t(attack * kRate));
    double amp = 1.0, fall = std::exp(-1.0 / (decay * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        if (i < rise) {
            s[i] *= float(double(i) / rise);
        } else {
            s[i] *= float(amp);
            amp *= fall;
        }
    }
}

double peakOf(const Mix& mix) {
    double peak = 0;
    for (int c = 0; c < mix.channels; ++c)
        for (float v : mix.ch[c]) peak = std::max(peak, double(std::fabs(v)));
    return peak;
}

namespace {

void scaleTo(Mix& mix, double peakDb) {
    double peak = peakOf(mix);
    if (peak <= 0) return;
    float g = float(std::pow(10.0, peakDb / 20.0) / peak);
    for (int c = 0; c < mix.channels; ++c)
        for (float& v : mix.ch[c]) v *= g;
}

} // namespace

void finishEffect(Mix& mix, double peakDb) {
    // 20 Hz one-pole high-pass: the ear misses nothing, the speaker loses its offset.
    double a = 1.0 / (1.0 + 2 * kPi * 20.0 / kRate);
    for (int c = 0; c < mix.channels; ++c) {
        double prevIn = 0, prevOut = 0;
        for (float& v : mix.ch[c]) {
            double y = a * (prevOut + v - prevIn);
            prevIn = v;
            prevOut = y;
            v = float(y);
        }
    }
    // Cut the tail once it has fallen 60 dB below the peak.
    double floor = peakOf(mix) * 0.001;
    size_t last = 0;
    for (int c = 0; c < mix.channels; ++c)
        for (size_t i = 0; i < mix.frames(); ++i)
            if (std::fabs(mix.ch[c][i]) > floor) last = std::max(last, i);
    size_t keep = std::min(mix.frames(), last + size_t(0.01 * kRate));
    // Bells ring far longer than an effect may last: the last third of what is kept fades
    // away gently rather than stopping.
    size_t fadeOut = std::clamp(keep / 3, size_t(0.015 * kRate), size_t(0.6 * kRate));
    for (int c = 0; c < mix.channels; ++c) {
        mix.ch[c].resize(keep);
        fadeEdges(mix.ch[c], size_t(0.002 * kRate), fadeOut);
    }
    scaleTo(mix, peakDb);
}

void finishLoop(Mix& mix, size_t loopFrames, double peakDb) {
    for (int c = 0; c < mix.channels; ++c) {
        Signal& s = mix.ch[c];
        for (size_t i = loopFrames; i < s.size(); ++i) s[i % loopFrames] += s[i];
        s.resize(loopFrames);
        double mean = 0;
        for (float v : s) mean += v;
        mean /= double(s.size());
        for (float& v : s) v -= float(mean);
    }
    scaleTo(mix, peakDb);
}

} // namespace synth
