#include "config/fileio.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include <sys/stat.h>

#include "config/gamepath.h"

namespace {

bool isRegularFile(FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A fresh name beside the target; O_EXCL below makes a clash (another process, a left-over
// file) fail instead of writing into someone else's file, and the loop then tries the next.
std::string temporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(getpid()) + "." + std::to_string(counter.fetch_add(1));
}

int openTemporary(const std::string& target, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = temporaryName(target);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

int fileLoadWhole(const char* path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILE* file = gamepath::open(path, "rb");
    if (!file) return FILE_CANNOT_OPEN;
    if (!isRegularFile(file)) {
        fclose(file);
        return FILE_CANNOT_OPEN;
    }
    const long start = ftell(file);
    long size = -1;
    if (start >= 0 && fseek(file, 0, SEEK_END) == 0) size = ftell(file);
    if (size <= 0 || fseek(file, start, SEEK_SET) != 0) {
        fclose(file);
        return size < 0 ? FILE_CANNOT_OPEN : FILE_EMPTY;
    }
    if (size > INT32_MAX) {
        fclose(file);
        return FILE_NO_MEMORY;
    }
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        fclose(file);
        return FILE_NO_MEMORY;
    }
    // A file that shrank since it was measured gives what it still holds.
    const size_t got = fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    bytes.resize(got);
    if (got == 0) {
        bytes.shrink_to_fit();
        return FILE_EMPTY;
    }
    return FILE_OK;
}

int fileSaveWhole(const char* path, const void* bytes, size_t size) {
    if (!bytes && size > 0) return -1;
    std::string target;
    if (!gamepath::resolveWrite(path, target)) return -1;
    std::string tempPath;
    const int fd = openTemporary(target, tempPath);
    if (fd < 0) return -1;

    bool ok = writeAll(fd, static_cast<const uint8_t*>(bytes), size);
    struct stat old;
    if (ok && stat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            ok = false;
        else
            fchmod(fd, old.st_mode & 07777);
    }
    ok = ok && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tempPath.c_str());
    gamepath::forgetCache();
    return ok ? 0 : -1;
}

bool fileExists(const char* path) {
    if (!path || !*path) return false;
    FILE* file = gamepath::open(path, "rb");
    if (!file) return false;
    const bool regular = isRegularFile(file);
    fclose(file);
    return regular;
}

AtomicFileWriter::AtomicFileWriter(const char* path) : path_(path ? path : "") {
    stream_ = open_memstream(&buffer_, &size_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (stream_) fclose(stream_);
    std::free(buffer_);
}

int AtomicFileWriter::commit() {
    if (!stream_) return -1;
    const bool written = fflush(stream_) == 0 && !ferror(stream_);
    fclose(stream_);
    stream_ = nullptr;
    if (!written) return -1;
    return fileSaveWhole(path_.c_str(), buffer_, size_);
}

int fileWriteString(const char* text, FILE* stream) {
    if (!text) text = "";
    const size_t length = std::char_traits<char>::length(text) + 1;
    return fwrite(text, 1, length, stream) == length ? 1 : 0;
}

int fileWriteU16(int32_t value, FILE* stream) {
    const int32_t clamped = value < 0 ? 0 : (value > 65535 ? 65535 : value);
    const uint8_t bytes[2] = {static_cast<uint8_t>(clamped / 256), static_cast<uint8_t>(clamped % 256)};
    return fwrite(bytes, 1, 2, stream) == 2 ? 1 : 0;
}

int fileWriteU24(int32_t value, FILE* stream) {
    const uint32_t bits = value < 0 ? 0u : static_cast<uint32_t>(value);
    const uint8_t bytes[3] = {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits)};
    return fwrite(bytes, 1, 3, stream) == 3 ? 1 : 0;
}

const char* fileReadString(FILE* stream) {
    thread_local char scratch[FILE_STRING_MAX + 1];
    int length = 0;
    while (length < FILE_STRING_MAX) {
        const int c = fgetc(stream);
        if (c == EOF || c == 0) break;
        scratch[length++] = static_cast<char>(c);
    }
    scratch[length] = '\0';
    return scratch;
}

namespace {

int32_t readBigEndian(FILE* stream, size_t count) {
    uint8_t bytes[3];
    if (fread(bytes, 1, count, stream) != count) return 0;
    int32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value * 256 + bytes[i];
    return value;
}

} // namespace

int32_t fileReadU16(FILE* stream) { return readBigEndian(stream, 2); }
int32_t fileReadU24(FILE* stream) { return readBigEndian(stream, 3); }
