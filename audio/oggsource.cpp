/*
 * Decodes Ogg Vorbis from a ByteStream through libvorbisfile's callback interface and hands out
 * 16-bit PCM bytes. openStream opens the decoder over the stream, builds a PcmFormat from the
 * first logical stream and sets dataLength from its sample count. readPcm copies out through fill,
 * which draws on the decoded block in ahead_ and calls decodeAhead when the block is empty. Each
 * rewind resets position, the block and the decoder together, so the three stay in step.
 */
#include "audio/oggsource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace {

// The decoder asks for count items of size bytes, so the bytes read are turned back into whole
// items; a zero size returns 0 instead of dividing by zero.
size_t readCallback(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    return static_cast<ByteStream*>(source)->read(ptr, size * count) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    // Turns the stream's bool into the 0 or -1 the decoder expects.
    return static_cast<ByteStream*>(source)->seek(offset, whence) ? 0 : -1;
}

long tellCallback(void* source) { return static_cast<long>(static_cast<ByteStream*>(source)->tell()); }

// The stream object is owned by the source, not by the decoder.
const ov_callbacks STREAM_CALLBACKS = {readCallback, seekCallback, nullptr, tellCallback};

// About 0.37 s of 44100 Hz stereo: seven of the audio thread's 50 ms refills.
constexpr size_t kDecodeBlock = 65536;

} // namespace

OggSource::OggSource() : vf_(std::make_unique<OggVorbis_File>()) {}

OggSource::~OggSource() { closeSource(0); }

int OggSource::openStream(std::unique_ptr<ByteStream> stream) {
    closeSource(0);
    if (!stream) return 1;
    // stream_ is set only once the decoder has accepted the stream, so closeSource calls ov_clear
    // only on an opened decoder.
    if (ov_open_callbacks(stream.get(), vf_.get(), nullptr, 0, STREAM_CALLBACKS) < 0) return 2;
    stream_ = std::move(stream);
    const vorbis_info* info = ov_info(vf_.get(), 0);
    const ogg_int64_t samples = ov_pcm_total(vf_.get(), 0);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > 192000 ||
        samples < 0)
        return closeSource(2);
    const int channels = info->channels;
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = static_cast<uint32_t>(info->rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(2 * channels);
    // For example, 44100 Hz stereo gives blockAlign 4 and 176400 bytes per second.
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    format.extraSize = 0;
    // The mixer plays mono and stereo at ordinary rates; anything else is refused, not misread.
    if (!mixFormatSupported(format)) {
        format = PcmFormat{};
        return closeSource(2);
    }
    // A damaged stream may claim any length; one pass is capped at what the counters hold.
    const ogg_int64_t maxFrames = INT32_MAX / format.blockAlign;
    // For stereo, maxFrames is 536870911, so the length is at most 2147483644 bytes, a whole
    // number of frames.
    dataLength = static_cast<int32_t>(std::min(samples, maxFrames) * format.blockAlign);
    rewind();
    return 0;
}

void OggSource::rewind() {
    position = 0;
    aheadAt_ = aheadEnd_ = 0;
    // The block is dropped before the seek, so no stale decoded bytes are delivered after a
    // rewind.
    if (stream_) ov_pcm_seek(vf_.get(), 0);
}

bool OggSource::decodeAhead() {
    ahead_.resize(kDecodeBlock);
    aheadAt_ = aheadEnd_ = 0;
    while (aheadEnd_ < ahead_.size()) {
        int bitstream = 0;
        // ov_read may return less than asked, so the loop keeps filling; 0 at the end of the
        // stream and a negative error both end the block.
        const long got = ov_read(vf_.get(), reinterpret_cast<char*>(ahead_.data() + aheadEnd_),
                                 static_cast<int>(ahead_.size() - aheadEnd_), 0 /* little-endian */, 2,
                                 1 /* signed */, &bitstream);
        if (got <= 0) break;
        aheadEnd_ += static_cast<size_t>(got);
    }
    // A partly filled block still counts as success.
    return aheadEnd_ > 0;
}

int32_t OggSource::fill(uint8_t* out, int32_t length) {
    int32_t count = 0;
    // Stops at dataLength even when the decoder has more, so the cap set by openStream holds.
    while (count < length && position < dataLength) {
        if (aheadAt_ == aheadEnd_ && !decodeAhead()) break;
        // Each copy is the smallest of what the caller still wants, what the block holds and what
        // remains of dataLength.
        const size_t n = std::min({static_cast<size_t>(length - count), aheadEnd_ - aheadAt_,
                                   static_cast<size_t>(dataLength - position)});
        std::memcpy(out + count, ahead_.data() + aheadAt_, n);
        aheadAt_ += n;
        count += static_cast<int32_t>(n);
        position += static_cast<int32_t>(n);
    }
    return count;
}

int32_t OggSource::readPcm(void* buffer, int32_t length, bool loop) {
    if (!stream_ || !buffer || length <= 0) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t total = fill(out, length);
    // Each pass after a rewind must deliver something, or a broken stream would spin forever.
    while (total < length && loop) {
        rewind();
        const int32_t got = fill(out + total, length - total);
        // Nothing at all right after a rewind, as with a dataLength of 0, ends the loop.
        if (got == 0) break;
        total += got;
    }
    if (total < length) std::memset(out + total, 0, static_cast<size_t>(length - total));
    return total;
}

int OggSource::closeSource(int code) {
    // The block indices reset even when nothing is open, and ov_clear runs only while a stream is
    // held, so a second call does nothing more.
    aheadAt_ = aheadEnd_ = 0;
    if (stream_) {
        ov_clear(vf_.get());
        stream_.reset();
    }
    return code;
}
