// Playing a replay back (giftfall --replay FILE): the recorded level dealt again, the recorded
// input handed to the screens on its own steps, the watcher's input kept from the game but for
// the speed keys, and at the end the replayed outcome compared with the recorded one.
#pragma once
#include <cstdint>
#include <string>

#include "game/replaycapture.h"

class ReplayRun : public ReplaySink {
public:
    enum class Verdict { Running, Same, Differs };

    // The replay from a file named on the command line; false with `error` ("FILE: ...") when it
    // cannot be read, is no replay or was made by another version of the game.
    static bool load(const std::string& path, Replay& out, std::string& error);

    explicit ReplayRun(Replay replay) : replay_(std::move(replay)) {}
    ~ReplayRun() override = default;
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    // Opens the game screen and deals the recorded level; false when its board file is missing.
    bool start();
    // Logic steps to run for each step of the clock: 0 while paused, else 1, 2 or 4.
    int speed() const { return paused_ ? 0 : speed_; }
    // A key of the watcher's: 1, 2 and 4 choose the speed, Space and P pause. True when it was one.
    bool watcherKey(int code);

    Verdict verdict() const { return verdict_; }
    // What the run found, one line: the outcome, and what differs from the recording.
    const std::string& report() const { return report_; }

    // ReplaySink: the replayed level is over.
    void replayFinished(const Replay& replayed) override;

private:
    void judge(const std::string& why);

    Replay replay_;
    int speed_ = 1;
    bool paused_ = false;
    Verdict verdict_ = Verdict::Running;
    std::string report_;
};
