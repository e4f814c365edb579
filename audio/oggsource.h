// Ogg Vorbis reader: decodes the first logical stream of an ".ogg" file (or memory) through
// libvorbisfile into 16-bit signed little-endian PCM.
#pragma once
#include <vector>

#include "audio/soundsource.h"

struct OggVorbis_File;

class OggSource : public SoundSource {
public:
    OggSource();
    ~OggSource() override;
    // 1 for a missing stream, 2 for one the decoder rejects (or with more than two channels).
    int openStream(std::unique_ptr<ByteStream> stream) override;
    void rewind() override;
    // Fills from the start; at the end a looping read rewinds and goes on, a one-shot read
    // pads with silence and returns the real byte count.
    int32_t readPcm(void* buffer, int32_t length, bool loop) override;
    int closeSource(int code) override;

private:
    int32_t fill(uint8_t* out, int32_t length);
    // Decodes the next block into `ahead_`; false at the end of the stream or on an error.
    bool decodeAhead();
    std::unique_ptr<OggVorbis_File> vf_;
    std::unique_ptr<ByteStream> stream_; // null when closed
    // Decoded bytes not delivered yet: [aheadAt_, aheadEnd_) of `ahead_`. A stream is refilled
    // a few kilobytes at a time; decoding a block of many of those at once keeps the decoder's
    // code and tables in the cache instead of bringing them back for every small read.
    std::vector<uint8_t> ahead_;
    size_t aheadAt_ = 0;
    size_t aheadEnd_ = 0;
};
