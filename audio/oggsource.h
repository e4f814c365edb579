// Ogg Vorbis reader: decodes the first logical stream of an ".ogg" file (or memory) through
// libvorbisfile into 16-bit signed little-endian PCM.
#pragma once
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
    std::unique_ptr<OggVorbis_File> vf_;
    std::unique_ptr<ByteStream> stream_; // null when closed
};
