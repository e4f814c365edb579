/*
 * Parses a RIFF/WAVE stream into a PcmFormat plus the offset and length of its data chunk, then
 * serves those bytes through readPcm. openStream drops any earlier stream, checks the 12-byte
 * RIFF/WAVE header and walks the chunks until both "fmt " and "data" are found. It keeps the
 * stream only when the format is one the mixer accepts and the data chunk lies inside the file.
 * rewind and readPcm keep position and the stream's read cursor in step inside the data chunk.
 */
#include "audio/fwav.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/log.h"

namespace {

// The multimedia error code for a chunk that is not there; logged as the failed value.
constexpr int32_t kChunkNotFound = 265;

// The top byte is widened before the 24-bit shift, because shifting a promoted int holding 128 or
// more that far would overflow.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

} // namespace

int WaveSource::openStream(std::unique_ptr<ByteStream> stream) {
    closeSource(0);
    if (!stream) return 1;
    const int64_t fileSize = stream->size();
    uint8_t riff[12];
    const bool isRiff = stream->read(riff, 12) == 12 && std::memcmp(riff, "RIFF", 4) == 0 &&
                        std::memcmp(riff + 8, "WAVE", 4) == 0;
    GF_LOG_CHECK(!isRiff, kChunkNotFound, "mmioDescend( hmmioIn, &pckInRIFF, NULL, 0 )");
    if (!isRiff) return 1;
    // Writers that never patched the RIFF size leave it too large; the file's end bounds the walk.
    const int64_t end = std::min<int64_t>(8 + static_cast<int64_t>(le32(riff + 4)), fileSize);

    bool haveFormat = false, haveData = false, formatShort = false;
    int64_t dataSize = 0;
    // Only the first "fmt " and the first "data" chunk count; later duplicates are skipped like
    // any other chunk.
    for (int64_t at = 12; at + 8 <= end && !(haveFormat && haveData);) {
        uint8_t head[8];
        // The explicit seek is needed because the fmt branch leaves the cursor 16 bytes into its
        // chunk.
        if (!stream->seek(at, SEEK_SET) || stream->read(head, 8) != 8) break;
        const int64_t size = le32(head + 4);
        if (!haveFormat && std::memcmp(head, "fmt ", 4) == 0) {
            uint8_t pcm[16];
            // Only the 16-byte PCM part is read. A longer fmt chunk has its extra bytes skipped by
            // the size step, and a shorter one ends the walk.
            if (size < 16 || stream->read(pcm, 16) != 16) {
                formatShort = true;
                break;
            }
            format.formatTag = le16(pcm);
            format.channels = le16(pcm + 2);
            format.samplesPerSec = le32(pcm + 4);
            format.avgBytesPerSec = le32(pcm + 8);
            format.blockAlign = le16(pcm + 12);
            format.bitsPerSample = le16(pcm + 14);
            format.extraSize = 0;
            haveFormat = true;
        } else if (!haveData && std::memcmp(head, "data", 4) == 0) {
            dataOffset_ = at + 8;
            dataSize = size;
            haveData = true;
        }
        // For example, a 23-byte chunk at offset 12 moves the walk to 12 + 8 + 23 + 1 = 44.
        at += 8 + size + (size & 1); // chunks are padded to even length
    }
    // Suppressed when the chunk was found but too short, so each failure logs exactly one message.
    GF_LOG_CHECK(!haveFormat && !formatShort, kChunkNotFound,
                 "mmioDescend( hmmioIn, &ckIn, &pckInRIFF, MMIO_FINDCHUNK )");
    GF_LOG_CHECK(formatShort, 0, "( mmioRead( hmmioIn, (HPSTR) &pcm, sizeof(PCMWAVEFORMAT) ) <= 0)");
    // A data chunk that claims more bytes than the file holds would play whatever follows.
    const bool dataFits = haveData && dataOffset_ + dataSize <= fileSize && dataSize <= INT32_MAX;
    // A rejected file leaves the format empty and holds no stream.
    if (!haveFormat || !mixFormatSupported(format) || !dataFits) {
        format = PcmFormat{};
        return 1;
    }
    stream_ = std::move(stream);
    // Lossless, because dataFits already bounded the size by INT32_MAX.
    dataLength = static_cast<int32_t>(dataSize);
    rewind();
    return 0;
}

void WaveSource::rewind() {
    position = 0;
    if (stream_) stream_->seek(dataOffset_, SEEK_SET);
}

int32_t WaveSource::readPcm(void* buffer, int32_t length, bool loop) {
    if (!stream_ || !buffer || length <= 0) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t total = 0;
    while (total < length) {
        // Capped at what remains of the data chunk, so a read never runs into the chunks that
        // follow it.
        const int32_t want = std::min(length - total, dataLength - position);
        const int32_t got =
            want > 0 ? static_cast<int32_t>(stream_->read(out + total, static_cast<size_t>(want))) : 0;
        total += got;
        position += got;
        // An empty data chunk stops here, because rewinding it would never deliver a byte.
        if (total == length || !loop || dataLength == 0) break;
        if (got < want) break; // the file shrank under us: never spin
        // Returns to the data start with position 0, and the next pass tops up the rest of the
        // buffer.
        rewind();
    }
    return total;
}

int WaveSource::closeSource(int code) {
    stream_.reset();
    return code;
}
