// WAVE reader on arbitrary bytes: chunk walking, refusal of damaged files, looping and
// one-shot reads, and mixing whatever it accepts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/fwav.h"
#include "platform/mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveSource source;
    if (source.openStream(ByteStream::openMemory(data, size)) != 0) return 0;
    std::vector<uint8_t> pcm(static_cast<size_t>(source.dataLength) + 64);
    // Looping reads across the end, then one-shot reads until exhausted.
    for (int i = 0; i < 3; ++i) source.readPcm(pcm.data(), static_cast<int32_t>(pcm.size()), true);
    source.rewind();
    const int32_t got = source.readPcm(pcm.data(), static_cast<int32_t>(pcm.size()), false);
    if (got != source.dataLength || source.readPcm(pcm.data(), 16, false) != 0) __builtin_trap();
    Mixer mixer;
    MixBuffer* buffer =
        mixer.createBuffer(source.format, static_cast<uint32_t>(source.dataLength), kMixBufferStatic);
    if (!buffer) return 0;
    void* p1 = nullptr;
    uint32_t n1 = 0;
    if (buffer->lock(0, buffer->size(), &p1, &n1, nullptr, nullptr) == kMixOk) {
        std::copy(pcm.begin(), pcm.begin() + n1, static_cast<uint8_t*>(p1));
        buffer->unlock(p1, n1, nullptr, 0);
    }
    buffer->setPan(static_cast<int32_t>(size % 20001) - 10000);
    buffer->play(size & 1);
    int16_t out[2 * 512];
    for (int i = 0; i < 4; ++i) mixer.mix(out, 512);
    return 0;
}
