/*
 * Gives sound readers one seekable byte stream over either a file reached through the game path
 * resolver or memory the caller keeps alive, and picks a reader by file extension. openSource
 * opens the file stream and hands it to openStream, which a concrete reader overrides; the base
 * versions report failure and yield no PCM.
 */
#include "audio/soundsource.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/fwav.h"
#include "audio/oggsource.h"
#include "config/gamepath.h"

namespace {

class FileStream : public ByteStream {
public:
    // The size is taken once here, by seeking to the end and back, so size() and the bounds check
    // in seek never ask the file again; bytes added to the file later are not seen.
    explicit FileStream(FILE* f) : file_(f) {
        std::fseek(file_, 0, SEEK_END);
        size_ = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
    }
    ~FileStream() override { std::fclose(file_); }
    size_t read(void* dst, size_t bytes) override { return std::fread(dst, 1, bytes, file_); }
    // Every whence becomes an absolute target, which must lie within 0..size; the move itself is
    // always an absolute fseek. Example: size 100, tell 90, seek(20, SEEK_CUR) gives 110 and
    // returns false without moving.
    bool seek(int64_t offset, int whence) override {
        const int64_t base = whence == SEEK_CUR ? tell() : whence == SEEK_END ? size_ : 0;
        if (base + offset < 0 || base + offset > size_) return false;
        return std::fseek(file_, static_cast<long>(base + offset), SEEK_SET) == 0;
    }
    int64_t tell() const override { return std::ftell(file_); }
    int64_t size() const override { return size_; }

private:
    FILE* file_;
    int64_t size_ = 0;
};

class MemoryStream : public ByteStream {
public:
    MemoryStream(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}
    // Copies at most the bytes left after pos_: with size 10 and pos 8, a request for 5 copies 2
    // and returns 2; at the end it returns 0 and leaves dst untouched.
    size_t read(void* dst, size_t bytes) override {
        const size_t n = std::min<size_t>(bytes, static_cast<size_t>(size_ - pos_));
        if (n) std::memcpy(dst, data_ + pos_, n);
        pos_ += static_cast<int64_t>(n);
        return n;
    }
    bool seek(int64_t offset, int whence) override {
        const int64_t base = whence == SEEK_CUR ? pos_ : whence == SEEK_END ? size_ : 0;
        if (base + offset < 0 || base + offset > size_) return false;
        pos_ = base + offset;
        return true;
    }
    int64_t tell() const override { return pos_; }
    int64_t size() const override { return size_; }

private:
    const uint8_t* data_;
    int64_t size_;
    int64_t pos_ = 0;
};

} // namespace

std::unique_ptr<ByteStream> ByteStream::openFile(const char* gamePath) {
    FILE* f = gamepath::open(gamePath, "rb");
    // Null when the resolver cannot open the path; otherwise the stream owns the FILE and closes
    // it when destroyed.
    if (!f) return nullptr;
    return std::make_unique<FileStream>(f);
}

std::unique_ptr<ByteStream> ByteStream::openMemory(const uint8_t* data, size_t size) {
    // Null data is accepted only with size 0, which gives an empty stream whose reads return 0.
    if (!data && size) return nullptr;
    return std::make_unique<MemoryStream>(data, size);
}

int SoundSource::openSource(const char* path) {
    auto stream = path ? ByteStream::openFile(path) : nullptr;
    // A null path and a file that cannot be opened both give 1.
    if (!stream) return 1;
    return openStream(std::move(stream));
}

int SoundSource::openStream(std::unique_ptr<ByteStream>) { return 1; }

int32_t SoundSource::readPcm(void*, int32_t, bool) { return 0; }

SoundSource* createSoundSource(const char* path) {
    // Paths shorter than three characters are refused; the text after the last dot is compared in
    // any letter case, so "hit.WAV" gets a WaveSource.
    if (!path || std::strlen(path) < 3) return nullptr;
    const char* dot = std::strrchr(path, '.');
    if (!dot) return nullptr;
    if (strcasecmp(dot + 1, "wav") == 0) return new WaveSource();
    if (strcasecmp(dot + 1, "ogg") == 0) return new OggSource();
    return nullptr;
}
