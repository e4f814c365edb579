// Ogg Vorbis reader on arbitrary bytes through the decoder's memory callbacks: opening,
// looping and one-shot reads, rewinding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/oggsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OggSource source;
    if (source.openStream(ByteStream::openMemory(data, size)) != 0) return 0;
    std::vector<uint8_t> pcm(4096);
    // A stream may claim far more samples than it holds: read a bounded amount.
    for (int i = 0; i < 64; ++i) {
        const int32_t got = source.readPcm(pcm.data(), static_cast<int32_t>(pcm.size()), (i & 1) != 0);
        if (got < 0 || got > static_cast<int32_t>(pcm.size())) __builtin_trap();
    }
    source.rewind();
    source.readPcm(pcm.data(), static_cast<int32_t>(pcm.size()), false);
    return 0;
}
