/*
 * Turns a synthesised mix into files on disk. toPcm16 scales each channel's float samples to
 * interleaved 16-bit integers. writeWave puts a 44-byte RIFF header, built by the little-endian
 * helpers, in front of those samples. writeOgg feeds the float channels to libvorbis in chunks and
 * writes each Ogg page as soon as it is produced. Files are held by a unique_ptr that closes them
 * on every return path.
 */
#include "tools/soundgen/audiofile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <vorbis/vorbisenc.h>

namespace soundfile {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Little-endian, low byte first; put32 writes the low half and then the high half, so 0x12345678
// becomes the bytes 78 56 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Copies exactly four characters, without the terminating zero.
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool writeAll(FILE* f, const void* data, size_t size) { return std::fwrite(data, 1, size, f) == size; }

} // namespace

std::vector<int16_t> toPcm16(const synth::Mix& mix) {
    std::vector<int16_t> pcm(mix.frames() * mix.channels);
    for (size_t i = 0; i < mix.frames(); ++i) {
        for (int c = 0; c < mix.channels; ++c) {
            // Full scale 1.0 gives 32767 and -1.0 gives -32767; a sample that overshoots, such as
            // 1.2 (39320), is clamped rather than wrapped.
            long v = std::lround(double(mix.ch[c][i]) * 32767.0);
            pcm[i * mix.channels + c] = int16_t(std::clamp(v, -32768L, 32767L));
        }
    }
    return pcm;
}

bool writeWave(const std::string& path, const synth::Mix& mix) {
    std::vector<int16_t> pcm = toPcm16(mix);
    uint32_t dataBytes = uint32_t(pcm.size() * 2);
    uint16_t block = uint16_t(2 * mix.channels);
    std::vector<uint8_t> head;
    putTag(head, "RIFF");
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk and
    // 8 of the data chunk header, hence 36 plus the samples.
    put32(head, 36 + dataBytes);
    putTag(head, "WAVE");
    putTag(head, "fmt ");
    put32(head, 16);
    put16(head, 1); // PCM
    put16(head, uint16_t(mix.channels));
    put32(head, synth::kRate);
    // Bytes per second; in stereo a block is 4 bytes, so 44100 frames a second give 176400.
    put32(head, synth::kRate * block);
    put16(head, block);
    put16(head, 16);
    putTag(head, "data");
    put32(head, dataBytes);
    std::vector<uint8_t> body;
    body.reserve(dataBytes);
    for (int16_t s : pcm) put16(body, uint16_t(s));
    File f(std::fopen(path.c_str(), "wb"));
    return f && writeAll(f.get(), head.data(), head.size()) && writeAll(f.get(), body.data(), body.size());
}

bool writeOgg(const std::string& path, const synth::Mix& mix, float quality, uint32_t serial) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, mix.channels, synth::kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Giftfall");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(serial));

    bool ok = true;
    ogg_page page;
    // Once a write fails, ok stays false and later pages are not written, but encoding still runs
    // to the end so every libvorbis and libogg state is cleared below.
    auto writePage = [&] {
        ok = ok && writeAll(f.get(), page.header, page.header_len) &&
             writeAll(f.get(), page.body, page.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        // The audio starts on a fresh page, as decoders expect.
        while (ogg_stream_flush(&os, &page) != 0) writePage();
    }

    constexpr size_t kChunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // done never passes the frame count, so the subtraction cannot wrap; the pass that finds
        // nothing left signals the end of the stream with a zero-length write.
        size_t n = std::min(kChunk, mix.frames() - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The encoder's buffer is planar, one array per channel, which is the same layout as
            // mix.ch, so the channels are copied without interleaving.
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (int c = 0; c < mix.channels; ++c)
                std::copy(mix.ch[c].begin() + done, mix.ch[c].begin() + done + n, buffer[c]);
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    writePage();
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Pageout holds back the last packets when they do not fill a page; this flush writes them
        // out so the file is complete.
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&os, &page) != 0) writePage();
            ended = true;
        }
    }

    // Cleared in the reverse order of their setup.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return ok;
}

} // namespace soundfile
