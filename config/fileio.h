// Whole-file reading and writing for every data file of the game, and the field encodings of its
// own binary files (level maps, saved games): NUL-terminated texts and big-endian unsigned 16-bit
// and 24-bit numbers. Paths are game paths ("data\profiles\bob.sav"), resolved by config/gamepath.h.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Status codes of fileLoadWhole.
constexpr int kFileOk = 0;
constexpr int kFileCannotOpen = -1;
constexpr int kFileEmpty = -2;
constexpr int kFileNoMemory = -4;

// Reads the whole file (player's folder first, then the content tree) into `bytes`: exactly the
// file's bytes, no terminating NUL. Returns kFileOk, kFileCannotOpen (missing, unreadable or not
// a regular file), kFileEmpty or kFileNoMemory; on any failure `bytes` is left empty. Never
// creates the file.
int fileLoadWhole(const char* path, std::vector<uint8_t>& bytes);

// Replaces the file in the player's folder with `size` bytes: 0 when written, -1 otherwise.
// The bytes go to a temporary file in the same folder, are flushed to the disk and then renamed
// over the old file, so a crash or a full disk never leaves a half-written file behind: on
// failure the old file (if any) is untouched. An existing file keeps its permissions.
int fileSaveWhole(const char* path, const void* bytes, size_t size);

// One file of a save that changes several: its new bytes, or its removal (every spelling of the
// name in the player's folder; a file that is not there is no failure).
struct FileChange {
    const char* path = nullptr; // game path
    const void* bytes = nullptr;
    size_t size = 0;
    bool remove = false;
};

// Changes several files as one save (a progress record and its stored board, the player list
// and a deleted player's files): a crash at any moment leaves, after the next start's
// fileRecoverSaves, either every change made or none. 0 when saved, -1 when not (nothing
// changed, unless a rename failed after the point of no return: the next start then finishes).
// The new files are written beside their targets first; a journal naming them, written whole,
// is the point of no return; then they are renamed into place and the journal removed.
int fileSaveAll(const FileChange* changes, size_t count);

// Finishes what a killed save left: a save that passed its point of no return is completed, and
// every temporary file of an unfinished one in the player's folder is removed. Call once at
// start-up, while this process is the only copy using the folder. Returns how many files it put
// in place or removed.
int fileRecoverSaves();

// Whether a file can be saved in the player's folder now: a temporary file is made and removed
// in its top folder and in "data\profiles" (both made when missing).
bool fileCanSave();

// The steps of a save, in order, for the observer below.
enum class FileSaveStep : uint8_t { Create, Write, Sync, Commit, Rename, Remove };
const char* fileSaveStepName(FileSaveStep step);

// Watches every save of the process (the shell logs failures through it; tests pause the writer
// or make a step fail). Called on the saving thread, between the steps of a save.
class FileSaveObserver {
public:
    virtual ~FileSaveObserver() = default;
    // A save begins: what it will change.
    virtual void saveBegins(const FileChange* /*changes*/, size_t /*count*/) {}
    // Before each step on a real file; an errno value makes the step fail as if the system had
    // refused it (ENOSPC, EACCES), 0 lets it run.
    virtual int beforeStep(FileSaveStep /*step*/, const char* /*realPath*/) { return 0; }
    // The save is whole on the disk.
    virtual void saveDone(const FileChange* /*changes*/, size_t /*count*/) {}
    // The save failed at `step` on the game path `path` with the errno value `error`.
    virtual void saveFailed(const char* /*path*/, FileSaveStep /*step*/, int /*error*/) {}
};
// Null: no observer (the default).
void setFileSaveObserver(FileSaveObserver* observer);

// True when the path is not empty and names a regular file that can be opened for reading.
bool fileExists(const char* path);

// Builds a binary file in memory through an ordinary stream, so the field writers below can be
// used, and then replaces the file at once with fileSaveWhole. Without commit() nothing is written.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const char* path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The memory stream to write into; null when it could not be made (commit() then fails).
    FILE* stream() const { return stream_; }
    // Writes what the stream holds to the file: 0 when written, -1 otherwise. Once only.
    int commit();

private:
    std::string path_;
    FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

// Field writers: 1 when every byte was written, 0 otherwise.
// A text is its bytes and one NUL byte (no length prefix).
int fileWriteString(const char* text, FILE* stream);
// The value clamped to 0 ... 65535, most significant byte first.
int fileWriteU16(int32_t value, FILE* stream);
// A negative value is written as 0; bits above 23 are dropped; most significant byte first.
int fileWriteU24(int32_t value, FILE* stream);

// Field readers. fileReadString reads up to and including a NUL byte, keeping at most
// kFileStringMax characters: once it holds that many it stops without reading further. At the
// end of the stream it returns what it has read. The text lives in a scratch buffer of the
// calling thread until that thread's next fileReadString.
constexpr int kFileStringMax = 256;
const char* fileReadString(FILE* stream);
// Unsigned values, most significant byte first. A field the stream ends inside reads as 0 as a
// whole (never a value built from part of its bytes); the bytes that were there are consumed, and
// callers that care test feof / ferror.
int32_t fileReadU16(FILE* stream);
int32_t fileReadU24(FILE* stream);
