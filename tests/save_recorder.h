// A save observer for tests: the files each save of the process changes ("+path" written,
// "-path" removed), and a step that can be made to fail as a full disk or a refused write would.
#pragma once
#include <string>
#include <vector>

#include "config/fileio.h"

class SaveRecorder : public FileSaveObserver {
public:
    SaveRecorder() { setFileSaveObserver(this); }
    ~SaveRecorder() override { setFileSaveObserver(nullptr); }
    SaveRecorder(const SaveRecorder&) = delete;
    SaveRecorder& operator=(const SaveRecorder&) = delete;

    void saveBegins(const FileChange* changes, size_t count) override {
        std::vector<std::string> paths;
        for (size_t i = 0; i < count; ++i)
            paths.push_back((changes[i].remove ? "-" : "+") + std::string(changes[i].path));
        saves.push_back(paths);
    }
    int beforeStep(FileSaveStep step, const char*) override { return step == failStep ? failError : 0; }
    void saveFailed(const char*, FileSaveStep, int error) override { failures.push_back(error); }

    std::vector<std::vector<std::string>> saves;
    std::vector<int> failures;
    // Every save fails at this step with failError (0: none fails).
    FileSaveStep failStep = FileSaveStep::Write;
    int failError = 0;
};
