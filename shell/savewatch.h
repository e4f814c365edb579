// The shell's watch over the game's saves: every failed save is logged, and the player is told
// once, plainly, that progress cannot be kept (when the player's folder refuses writes at start,
// or at the first save that fails). Scripted headless runs may also turn on test seams from the
// environment, never read in normal play: a pause between the writer's steps (so that a kill
// lands inside a save), a chosen save failing as a full disk or a refused write would, and a
// journal of every save for a checker.
#pragma once
#include <cstdint>
#include <string>

#include "config/fileio.h"
#include "shell/banner.h"

class SaveWatch final : public FileSaveObserver {
public:
    SaveWatch() = default;
    ~SaveWatch() override;
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;

    // GIFTFALL_TEST_SAVE_PAUSE_MS=N: N ms before every step of every save.
    // GIFTFALL_TEST_SAVE_FAIL=FIRST[-[LAST]]:ERROR[:STEP]: saves FIRST to LAST (counted from 1;
    //   "3-" every one from the third) fail at STEP (create, write, sync, commit, rename, remove;
    //   default write) with ERROR (ENOSPC, EACCES, EROFS, EIO or a number).
    // GIFTFALL_TEST_SAVE_JOURNAL=FILE: appends "begin N", one "change N W|R HASH PATH" per file
    //   (HASH the FNV-1a 64 of the new bytes, "-" for a removal), "step N STEP" before each step
    //   the writer takes, and "done N" or "failed N".
    // False with a message in `error` for a value it cannot read.
    bool useTestSeams(std::string& error);

    // The player must be told that nothing can be saved (the folder refuses writes).
    void cannotSave();
    // Every save of the run fails before it touches a file (this copy could not lock the
    // player's folder, so another may be writing there).
    void refuseSaves() { refusing_ = true; }
    bool refusing() const { return refusing_; }
    // True once, at the first call after a save failed or cannotSave: the player is to be told
    // now. Never while a save runs (the message reads the INI files).
    bool takeNotice();

    void saveBegins(const FileChange* changes, size_t count) override;
    int beforeStep(FileSaveStep step, const char* realPath) override;
    void saveDone(const FileChange* changes, size_t count) override;
    void saveFailed(const char* path, FileSaveStep step, int error) override;

private:
    void journal(const std::string& lines);

    int pauseMs_ = 0;
    int failFirst_ = 0, failLast_ = 0; // saves counted from 1; 0: none
    int failError_ = 0;
    FileSaveStep failStep_ = FileSaveStep::Write;
    int journalFd_ = -1;
    int saves_ = 0; // saves begun
    bool refusing_ = false;
    bool noticeDue_ = false;
    bool noticeGiven_ = false;
};

// Tells the player that progress cannot be saved, with the texts "cannotsave" and
// "cannotsavetitle" of "data\language.ini" [game] (plain English ones when the file lacks them):
// in the game on the banner, and on standard error with the player's folder.
void tellCannotSave(Banner& banner);
