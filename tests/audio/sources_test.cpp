// Sound sources: the reader chosen by name, WAVE chunk walking and refusal of damaged files,
// and the Ogg reader's looping and padding reads, byte for byte what the decoder gives.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "audio/fwav.h"
#include "audio/oggsource.h"
#include "audio_fixtures.h"

namespace {

// The source reads `bytes` in place: they must outlive it.
std::unique_ptr<SoundSource> openWave(const std::vector<uint8_t>& bytes, int* result) {
    // The result code is 0 on success. The source is returned even on failure, so
    // RefusesDamagedFiles can check that readPcm on it gives 0.
    auto source = std::make_unique<WaveSource>();
    *result = source->openStream(ByteStream::openMemory(bytes.data(), bytes.size()));
    return source;
}

// Only the text after the final dot counts, in any case, and it must end the path. That is why
// "x.wav.bak" and "dir.ogg\\file" get no reader, and neither do names with no dot at all.
TEST(SoundSourceFactory, ChoosesReaderByExtension) {
    struct Case {
        const char* path;
        const char* kind; // "wav", "ogg" or nullptr
    } cases[] = {
        {"data\\sound\\X.OGG", "ogg"},
        {"a.b.wav", "wav"},
        {"A.WaV", "wav"},
        {"music.mp3", nullptr},
        {"nodot", nullptr},
        {"ab", nullptr},
        {"wav", nullptr},
        {"x.wav.bak", nullptr},
        {"dir.ogg\\file", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SoundSource> s(createSoundSource(c.path));
        if (!c.kind) {
            EXPECT_EQ(s, nullptr) << c.path;
        } else if (std::strcmp(c.kind, "wav") == 0) {
            EXPECT_NE(dynamic_cast<WaveSource*>(s.get()), nullptr) << c.path;
        } else {
            EXPECT_NE(dynamic_cast<OggSource*>(s.get()), nullptr) << c.path;
        }
    }
    EXPECT_EQ(createSoundSource(nullptr), nullptr);
}

// The cases cover mono and stereo at 8 and 16 bits. formatTag 1 is plain PCM, and blockAlign is
// channels × bits / 8, for example 2 × 16 / 8 = 4.
TEST(WaveSource, ReadsEveryPlayableLayout) {
    const SineSpec layouts[] = {
        {1, 16, 44100},
        {2, 16, 22050},
        {1, 8, 11025},
        {2, 8, 44100},
    };
    for (const SineSpec& spec : layouts) {
        const std::vector<uint8_t> pcm = sinePcm(spec);
        int result = -1;
        const auto bytes = waveFile(spec);
        auto s = openWave(bytes, &result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(s->format.formatTag, 1);
        EXPECT_EQ(s->format.channels, spec.channels);
        EXPECT_EQ(s->format.samplesPerSec, static_cast<uint32_t>(spec.rate));
        EXPECT_EQ(s->format.bitsPerSample, spec.bits);
        EXPECT_EQ(s->format.blockAlign, spec.channels * spec.bits / 8);
        EXPECT_EQ(s->format.extraSize, 0);
        ASSERT_EQ(s->dataLength, static_cast<int32_t>(pcm.size()));
        // A read larger than the data returns exactly the data, then nothing.
        std::vector<uint8_t> out(pcm.size() + 100, 0xEE);
        // Asking for 100 bytes more than the data returns exactly dataLength. Without looping, the
        // next read at the end returns 0.
        EXPECT_EQ(s->readPcm(out.data(), static_cast<int32_t>(out.size()), false), s->dataLength);
        EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin()));
        EXPECT_EQ(s->readPcm(out.data(), 10, false), 0);
    }
}

// The chunks are found in any order. The single pad byte after each odd-sized chunk is skipped, so
// "LIST" is still found and the pad after "data" is not counted as sound.
TEST(WaveSource, FindsChunksAnywhereAndSkipsOddPadding) {
    const SineSpec spec{1, 8, 8000, 440, 10000, 0, 0.01};
    std::vector<uint8_t> pcm = sinePcm(spec);
    pcm.push_back(0x81); // odd data size
    const std::vector<uint8_t> odd{1, 2, 3};
    // "data" before "fmt ", an odd-sized chunk between them and a LIST chunk at the end.
    const auto bytes = riffWave({riffChunk("junk", odd), riffChunk("data", pcm), riffChunk("LIST", odd),
                                 riffChunk("fmt ", fmtBody(1, 1, 8000, 8))});
    int result = -1;
    auto s = openWave(bytes, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(s->dataLength, static_cast<int32_t>(pcm.size()));
    std::vector<uint8_t> out(pcm.size());
    EXPECT_EQ(s->readPcm(out.data(), static_cast<int32_t>(out.size()), false), s->dataLength);
    EXPECT_EQ(out, pcm);
}

TEST(WaveSource, RefusesDamagedFiles) {
    const SineSpec spec{1, 16, 8000, 440, 10000, 0, 0.01};
    const auto fmt = riffChunk("fmt ", fmtBody(1, 1, 8000, 16));
    const auto data = riffChunk("data", sinePcm(spec));
    std::vector<uint8_t> hugeData = data;
    // Bytes 4 and 5 are the low bytes of the little-endian chunk size, so the size becomes at
    // least 65535, more than the file holds.
    hugeData[4] = 0xFF; // the data chunk claims far more than the file holds
    hugeData[5] = 0xFF;
    // Keeps the 8-byte header and 10 body bytes, and sets the size to 10: a fmt body shorter than
    // the 16 bytes PCM needs.
    std::vector<uint8_t> shortFmt(fmt.begin(), fmt.begin() + 8 + 10);
    shortFmt[4] = 10;
    std::vector<uint8_t> notRiff = riffWave({fmt, data});
    // Byte 0 is the start of the "RIFF" tag and byte 8 the start of the "WAVE" form type.
    notRiff[0] = 'X';
    std::vector<uint8_t> notWave = riffWave({fmt, data});
    notWave[8] = 'A';
    const auto truncated = [&] {
        auto f = riffWave({fmt, data});
        f.resize(f.size() - 7);
        return f;
    }();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"no fmt", riffWave({data})},
        {"no data", riffWave({fmt})},
        {"fmt too short", riffWave({shortFmt, data})},
        {"data larger than file", riffWave({fmt, hugeData})},
        {"cut short", truncated},
        {"compressed", riffWave({riffChunk("fmt ", fmtBody(2, 1, 8000, 4)), data})},
        {"24 bits", riffWave({riffChunk("fmt ", fmtBody(1, 1, 8000, 24)), data})},
        {"6 channels", riffWave({riffChunk("fmt ", fmtBody(1, 6, 8000, 16)), data})},
        {"rate 0", riffWave({riffChunk("fmt ", fmtBody(1, 1, 0, 16)), data})},
    };
    for (const Case& c : cases) {
        int result = 0;
        auto s = openWave(c.bytes, &result);
        EXPECT_NE(result, 0) << c.name;
        uint8_t out[16];
        // A failed source reads nothing, even when asked to loop.
        EXPECT_EQ(s->readPcm(out, sizeof out, true), 0) << c.name;
    }
}

// A looping read of twice the data plus 10 bytes is filled completely: two whole copies and then
// the first 10 bytes. The position afterwards is 10, the offset into the data after the wrap.
TEST(WaveSource, LoopingReadRewinds) {
    const SineSpec spec{1, 16, 8000, 440, 10000, 0, 0.01};
    const std::vector<uint8_t> pcm = sinePcm(spec);
    int result = -1;
    const auto bytes = waveFile(spec);
    auto s = openWave(bytes, &result);
    ASSERT_EQ(result, 0);
    std::vector<uint8_t> out(pcm.size() * 2 + 10);
    EXPECT_EQ(s->readPcm(out.data(), static_cast<int32_t>(out.size()), true),
              static_cast<int32_t>(out.size()));
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin()));
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin() + pcm.size()));
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + 10, out.begin() + 2 * pcm.size()));
    EXPECT_EQ(s->position, 10);
}

// Each test decodes the whole stream once as a reference, then rewinds so that reads start at the
// first byte. 0.5 s at 22050 Hz stereo is 11025 frames of 4 bytes.
class OggSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = oggFile(SineSpec{2, 16, 22050, 440, 12000, 0, 0.5});
        ASSERT_EQ(source.openStream(ByteStream::openMemory(bytes.data(), bytes.size())), 0);
        reference.resize(static_cast<size_t>(source.dataLength));
        ASSERT_EQ(source.readPcm(reference.data(), source.dataLength, false), source.dataLength);
        source.rewind();
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> reference;
    OggSource source;
};

TEST_F(OggSourceTest, DeliversSixteenBitFormatOfTheStream) {
    EXPECT_EQ(source.format.formatTag, 1);
    EXPECT_EQ(source.format.channels, 2);
    EXPECT_EQ(source.format.samplesPerSec, 22050u);
    EXPECT_EQ(source.format.bitsPerSample, 16);
    EXPECT_EQ(source.format.blockAlign, 4);
    EXPECT_EQ(source.format.avgBytesPerSec, 22050u * 4);
    EXPECT_EQ(source.dataLength, 11025 * 4);
    // The decoded sine is really there: its RMS is near amplitude / sqrt 2.
    double sum = 0;
    // Rebuilds signed little-endian 16-bit samples from byte pairs across both channels, then
    // compares the RMS against 12000 / √2 ≈ 8485.
    for (size_t i = 0; i + 1 < reference.size(); i += 2) {
        const int16_t v = static_cast<int16_t>(reference[i] | reference[i + 1] << 8);
        sum += static_cast<double>(v) * v;
    }
    EXPECT_NEAR(std::sqrt(sum / (reference.size() / 2)), 12000 / std::sqrt(2.0), 400);
}

// Reading all but the last 3000 bytes, then 10000 bytes with looping, gives the last 3000 bytes
// followed by the first 7000. That leaves the position at 7000.
TEST_F(OggSourceTest, LoopingReadAcrossTheEndReturnsTheAskedLength) {
    const int32_t head = source.dataLength - 3000;
    std::vector<uint8_t> skip(static_cast<size_t>(head));
    ASSERT_EQ(source.readPcm(skip.data(), head, true), head);
    std::vector<uint8_t> out(10000);
    EXPECT_EQ(source.readPcm(out.data(), 10000, true), 10000);
    EXPECT_TRUE(std::equal(reference.end() - 3000, reference.end(), out.begin()));
    EXPECT_TRUE(std::equal(reference.begin(), reference.begin() + 7000, out.begin() + 3000));
    EXPECT_EQ(source.position, 7000);
}

TEST_F(OggSourceTest, OneShotReadPastTheEndPadsWithSilence) {
    const int32_t head = source.dataLength - 3000;
    std::vector<uint8_t> skip(static_cast<size_t>(head));
    ASSERT_EQ(source.readPcm(skip.data(), head, false), head);
    std::vector<uint8_t> out(10000, 0xEE);
    // Without looping only the 3000 remaining bytes count, but the rest of the buffer is
    // overwritten with zeros. The 0xEE fill shows that it was written.
    EXPECT_EQ(source.readPcm(out.data(), 10000, false), 3000);
    EXPECT_TRUE(std::equal(reference.end() - 3000, reference.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + 3000, out.end(), [](uint8_t b) { return b == 0; }));
}

// The whole stream straight from libvorbisfile, in the decoder's own portions.
std::vector<uint8_t> decodeDirectly(const std::vector<uint8_t>& bytes) {
    struct Memory {
        const std::vector<uint8_t>* bytes;
        size_t at = 0;
    } memory{&bytes};
    ov_callbacks callbacks{};
    // Copies only whole items that fit in the bytes left; with size 1, 4096 asked and 1000 left,
    // it gives 1000. No seek callback is set, so libvorbisfile reads the stream as unseekable,
    // front to back.
    callbacks.read_func = [](void* dst, size_t size, size_t count, void* m) -> size_t {
        auto* mem = static_cast<Memory*>(m);
        const size_t n = std::min(size * count, mem->bytes->size() - mem->at) / size;
        std::memcpy(dst, mem->bytes->data() + mem->at, n * size);
        mem->at += n * size;
        return n;
    };
    OggVorbis_File vf;
    std::vector<uint8_t> pcm;
    // On a failed open, an empty vector is returned.
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) < 0) return pcm;
    char part[4096];
    int bitstream = 0;
    // ov_read is asked for little-endian, 2-byte, signed samples. The loop stops at end of stream
    // (0) or on an error (negative).
    for (long got; (got = ov_read(&vf, part, sizeof part, 0, 2, 1, &bitstream)) > 0;)
        pcm.insert(pcm.end(), part, part + got);
    ov_clear(&vf);
    return pcm;
}

// The music's reads: a stream several decode blocks long, read in the audio thread's slices
// and odd sizes, three times round, gives exactly the decoder's bytes.
TEST(OggSource, LoopingSlicesAreTheDecodersBytes) {
    const std::vector<uint8_t> bytes = oggFile(SineSpec{2, 16, 44100, 330, 15000, 0, 2.0});
    const std::vector<uint8_t> direct = decodeDirectly(bytes);
    OggSource source;
    ASSERT_EQ(source.openStream(ByteStream::openMemory(bytes.data(), bytes.size())), 0);
    ASSERT_EQ(static_cast<size_t>(source.dataLength), direct.size());
    std::vector<uint8_t> heard;
    const int32_t slices[] = {8820, 1, 4097, 65536, 12345, 131072};
    // Cycles through six sizes, one of them a single byte, until three full passes are gathered.
    // Every looping read must return its whole length, even across the wrap.
    for (size_t k = 0; heard.size() < 3 * direct.size(); ++k) {
        std::vector<uint8_t> slice(static_cast<size_t>(slices[k % std::size(slices)]));
        ASSERT_EQ(source.readPcm(slice.data(), static_cast<int32_t>(slice.size()), true),
                  static_cast<int32_t>(slice.size()));
        heard.insert(heard.end(), slice.begin(), slice.end());
    }
    for (size_t round = 0; round < 3; ++round) {
        EXPECT_TRUE(std::equal(direct.begin(), direct.end(), heard.begin() + round * direct.size()))
            << "round " << round;
    }
    // Rewound in mid-stream (a track stopped), it starts again from its first byte.
    source.rewind();
    std::vector<uint8_t> again(10000);
    ASSERT_EQ(source.readPcm(again.data(), 10000, false), 10000);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), direct.begin()));
}

TEST(OggSource, MissingAndRejectedStreams) {
    OggSource source;
    // A missing file gives 1, and bytes the decoder refuses give 2.
    EXPECT_EQ(source.openSource("data\\sound\\missing.ogg"), 1);
    const std::vector<uint8_t> garbage(5000, 0x5A);
    EXPECT_EQ(source.openStream(ByteStream::openMemory(garbage.data(), garbage.size())), 2);
    // A WAVE file named .ogg is rejected by the decoder, not misread.
    const auto wave = waveFile(SineSpec{});
    EXPECT_EQ(source.openStream(ByteStream::openMemory(wave.data(), wave.size())), 2);
    uint8_t out[8];
    EXPECT_EQ(source.readPcm(out, sizeof out, true), 0);
}

TEST(SoundSource, OpensFilesThroughGamePaths) {
    const SineSpec spec{1, 16, 8000, 440, 10000, 0, 0.05};
    writeGameFile("data\\sound\\Probe.wav", waveFile(spec));
    writeGameFile("data\\sound\\Probe.ogg", oggFile(spec));
    // Game paths are found whatever the case and with either slash. 0.05 s at 8000 Hz mono 16-bit
    // is 400 frames, or 800 bytes, and the Ogg copy must decode to the same length.
    for (const char* path : {"DATA\\SOUND\\probe.WAV", "data/sound/PROBE.ogg"}) {
        std::unique_ptr<SoundSource> s(createSoundSource(path));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->openSource(path), 0) << path;
        EXPECT_EQ(s->dataLength, 400 * 2) << path;
    }
}

} // namespace
