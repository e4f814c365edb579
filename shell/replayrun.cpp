/*
 * Loads a replay file and starts it on the game screen, with this object as the sink that hears
 * when the replayed level ends. It handles the watcher's speed and pause keys. At the end it
 * compares the replayed outcome with the recorded one and turns the result into a verdict and a
 * one-line report.
 */
#include "shell/replayrun.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "game/gamescreen.h"
#include "gui/messages.h"

namespace {

struct EndWords {
    LevelEnd end;
    const char* words;
};
constexpr EndWords kEndWords[] = {{LevelEnd::None, "left during play"},
                                  {LevelEnd::Complete, "level complete"},
                                  {LevelEnd::PuzzleSolved, "puzzle solved"},
                                  {LevelEnd::TimeUp, "time up"},
                                  {LevelEnd::GameOver, "game over"}};

// A linear search of the table above; an outcome missing from it reads as "?".
const char* levelEndWords(LevelEnd end) {
    for (const EndWords& w : kEndWords)
        if (w.end == end) return w.words;
    return "?";
}

std::string describe(const ReplayEnd& end) {
    // 160 bytes hold the fixed words, the two numbers, the 16 hex digits and the longest outcome
    // words; snprintf cuts anything longer instead of writing past the buffer.
    char text[160];
    std::snprintf(text, sizeof text, "score %d, %s on step %u, board %016" PRIx64, end.score,
                  levelEndWords(end.outcome), end.step, end.boardHash);
    return text;
}

} // namespace

bool ReplayRun::load(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::vector<uint8_t> bytes;
    // One byte past the bound is enough for the reader to refuse it.
    std::istreambuf_iterator<char> it(in), end;
    // The size test runs before each push, so reading stops with at most kReplayMaxBytes + 1 bytes
    // held and a larger file is never read whole.
    for (; it != end && bytes.size() <= kReplayMaxBytes; ++it) bytes.push_back(static_cast<uint8_t>(*it));
    std::string why;
    if (!playableReplay(bytes, out, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

bool ReplayRun::start() {
    GameScreen* game = gameScreen();
    // With no game screen the watch is never tried; both that and a refused watch are judged
    // Differs with the same report.
    const bool started = game && game->replays.watch(replay_, *this);
    if (!started) judge("its level could not be loaded");
    return started;
}

bool ReplayRun::watcherKey(int code) {
    switch (code) {
    case '1': speed_ = 1; return true;
    case '2': speed_ = 2; return true;
    case '4': speed_ = 4; return true;
    case VK_SPACE:
    case 'P': paused_ = !paused_; return true;
    default: return false;
    }
}

void ReplayRun::replayFinished(const Replay& replayed) {
    // Only the first verdict stands: a run already judged, by a failed start or an earlier end,
    // keeps it.
    if (verdict_ != Verdict::Running) return;
    if (replayed.header.gameVersion.empty()) return; // stopped before its end
    if (replayed.end == replay_.end) {
        verdict_ = Verdict::Same;
        report_ = describe(replayed.end) + ": as recorded";
        return;
    }
    judge("it ended with " + describe(replayed.end) + ", the recording with " + describe(replay_.end));
}

void ReplayRun::judge(const std::string& why) {
    verdict_ = Verdict::Differs;
    report_ = "differs from its recording: " + why;
}
