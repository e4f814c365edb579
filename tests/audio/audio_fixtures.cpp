/*
 * Builds sound test material in memory and writes it into the game's file tree: sine PCM,
 * RIFF/WAVE files around it, and an Ogg Vorbis encoding of the same sine. A global gtest
 * environment gives each test process its own player folder before any test runs. ManualAudio runs
 * the audio system on a capture device and moves it on by hand. Each step mixes one service period
 * and then runs one service pass. Helpers measure the captured interleaved stereo.
 */
#include "audio_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include "audio/gsound.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"

namespace {

// Little-endian, low byte first, as RIFF fields are stored; only the low 16 bits of x are written.
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

// Value of a frame in 16-bit units; at frequency 1000 and rate 44100 the phase advances by
// 2π·1000/44100 ≈ 0.1425 rad per frame.
double sineAt(const SineSpec& s, int frame) {
    return s.amplitude * std::sin(s.phase + 2.0 * M_PI * s.frequency * frame / s.rate);
}

// CTest runs every test case as its own process, several at once, all with one GIFTFALL_HOME:
// each process writes its fixtures into a folder of its own, removed at the end.
class PrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        // The process id keeps concurrent test processes out of each other's folder; the content
        // root stays, and only the player root moves.
        folder_ = gamepath::homeRoot() + "/run-" + std::to_string(getpid());
        std::filesystem::create_directories(folder_);
        gamepath::setRoots(gamepath::contentRoot(), folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

[[maybe_unused]] ::testing::Environment* const privateHome =
    ::testing::AddGlobalTestEnvironment(new PrivateHome);

} // namespace

std::vector<uint8_t> sinePcm(const SineSpec& s) {
    std::vector<uint8_t> pcm;
    // The frame count truncates: 0.1 s at 44100 gives 4410 frames, and each frame repeats one
    // value on every channel.
    const int frames = static_cast<int>(s.seconds * s.rate);
    for (int i = 0; i < frames; ++i) {
        const double v = sineAt(s, i);
        for (int c = 0; c < s.channels; ++c) {
            // 16-bit samples are signed; any other depth becomes unsigned 8-bit centred on 128, so
            // 10000 becomes 128 + lround(39.06) = 167.
            if (s.bits == 16)
                put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
            else
                pcm.push_back(static_cast<uint8_t>(128 + std::lround(v / 256.0)));
        }
    }
    return pcm;
}

std::vector<uint8_t> riffChunk(const char id[4], const std::vector<uint8_t>& body) {
    std::vector<uint8_t> c(id, id + 4);
    put32(c, static_cast<uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    // RIFF pads an odd body to even length, while the size field keeps the unpadded size.
    if (body.size() & 1) c.push_back(0);
    return c;
}

std::vector<uint8_t> fmtBody(int tag, int channels, int rate, int bits) {
    std::vector<uint8_t> b;
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    // 2 channels, 16 bits and 44100 Hz give 176400 bytes per second and 4 bytes per frame.
    put32(b, rate * channels * bits / 8);
    put16(b, channels * bits / 8);
    put16(b, bits);
    return b;
}

std::vector<uint8_t> riffWave(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
    put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> waveFile(const SineSpec& s) {
    return riffWave(
        {riffChunk("fmt ", fmtBody(1, s.channels, s.rate, s.bits)), riffChunk("data", sinePcm(s))});
}

std::vector<uint8_t> oggFile(const SineSpec& s) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, s.channels, s.rate, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    std::vector<uint8_t> out;
    ogg_page og;
    auto emit = [&](bool flush) {
        while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };
    ogg_packet header, comment, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &codebooks);
    // The three header packets are flushed onto their own pages before any audio page.
    emit(true);
    const int frames = static_cast<int>(s.seconds * s.rate);
    const int chunk = 4096;
    for (int at = 0;; at += chunk) {
        const int n = std::max(0, std::min(chunk, frames - at)); // 0 marks the end of the stream
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) {
                // Encoder input is float near [-1, 1], so the 16-bit-unit sine is divided by
                // 32768.
                const float v = static_cast<float>(sineAt(s, at + i) / 32768.0);
                for (int c = 0; c < s.channels; ++c) buffer[c][i] = v;
            }
        }
        // Passing n == 0 marks end of input, so the encoder releases its last blocks in the loop
        // below before the break.
        vorbis_analysis_wrote(&vd, n);
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                emit(false);
            }
        }
        if (n == 0) break;
    }
    emit(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

void writeGameFile(const char* gamePath, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(fileSaveWhole(gamePath, bytes.data(), bytes.size()), 0) << gamePath;
    // Dropping the path cache and the INI engine's files makes later reads see the new bytes.
    gamepath::forgetCache();
    iniRelease();
}

void writeGameText(const char* gamePath, const std::string& text) {
    writeGameFile(gamePath, std::vector<uint8_t>(text.begin(), text.end()));
}

double channelRms(const std::vector<int16_t>& stereo, int channel, size_t from, size_t frames) {
    double sum = 0;
    for (size_t i = from; i < from + frames && 2 * i + 1 < stereo.size(); ++i) {
        const double v = stereo[2 * i + channel];
        sum += v * v;
    }
    // The mean divides by the requested frame count even when the data ends sooner; zero frames
    // give 0.
    return frames ? std::sqrt(sum / static_cast<double>(frames)) : 0.0;
}

int largestStep(const std::vector<int16_t>& stereo, int channel) {
    int largest = 0;
    // Starting at 2 + channel compares each sample with the same channel one frame earlier, two
    // entries back.
    for (size_t i = 2 + channel; i < stereo.size(); i += 2)
        largest = std::max(largest, std::abs(stereo[i] - stereo[i - 2]));
    return largest;
}

ManualAudio::ManualAudio() {
    auto device = std::make_unique<CaptureDevice>();
    // The raw pointer is taken before the unique_ptr moves into the audio system.
    capture = device.get();
    ok = audioInitWithDevice(std::move(device), false);
}

ManualAudio::~ManualAudio() { audioShutdown(); }

void ManualAudio::advance(int steps) {
    for (int i = 0; i < steps; ++i) {
        // With a 50 ms period, one step renders 2205 frames at 44100 Hz.
        capture->render(44100 * kSoundServicePeriod / 1000);
        audioServicePass();
    }
}
