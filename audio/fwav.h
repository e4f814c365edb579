// WAVE reader: walks the RIFF chunks of a ".wav" file for its "fmt " and "data" chunks and
// delivers the PCM bytes of the data chunk (8 or 16 bits, mono or stereo).
#pragma once
#include "audio/soundsource.h"

class WaveSource : public SoundSource {
public:
    ~WaveSource() override { closeSource(0); }
    // 1 when the stream is missing or is not a usable PCM WAVE file.
    int openStream(std::unique_ptr<ByteStream> stream) override;
    void rewind() override;
    // A looping read rewinds at the end like the Ogg reader; a one-shot read returns short.
    int32_t readPcm(void* buffer, int32_t length, bool loop) override;
    int closeSource(int code) override;

private:
    std::unique_ptr<ByteStream> stream_;
    int64_t dataOffset_ = 0;
};
