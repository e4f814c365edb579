// Sound sources: readers that turn a WAVE or Ogg Vorbis file (or bytes in memory) into raw PCM
// for a Sound. The factory picks the reader by the file's extension.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/mixer.h"

// A seekable run of bytes: a file opened through the game path resolver, or memory the
// caller keeps alive while the stream exists.
class ByteStream {
public:
    static std::unique_ptr<ByteStream> openFile(const char* gamePath);
    static std::unique_ptr<ByteStream> openMemory(const uint8_t* data, size_t size);

    virtual ~ByteStream() = default;
    virtual size_t read(void* dst, size_t bytes) = 0;
    // whence is SEEK_SET, SEEK_CUR or SEEK_END; false when the target is outside the stream.
    virtual bool seek(int64_t offset, int whence) = 0;
    virtual int64_t tell() const = 0;
    virtual int64_t size() const = 0;
};

class SoundSource {
public:
    virtual ~SoundSource() = default;
    // 0 on success, non-zero on failure.
    virtual int openSource(const char* path);
    // Same as openSource, over a stream the source takes over.
    virtual int openStream(std::unique_ptr<ByteStream> stream);
    // The next read starts at the first PCM byte; position 0.
    virtual void rewind() {}
    // Writes up to `length` bytes; returns the count of real data bytes written. A looping
    // read that meets the end rewinds and goes on.
    virtual int32_t readPcm(void* buffer, int32_t length, bool loop);
    // Closes whatever is open and hands back `code`.
    virtual int closeSource(int code) { return code; }

    PcmFormat format{};
    int32_t dataLength = 0; // bytes of PCM in one pass through the file
    int32_t position = 0;   // bytes delivered since the last rewind
};

// A new reader for a ".wav" or ".ogg" path (any letter case), else null.
SoundSource* createSoundSource(const char* path);
