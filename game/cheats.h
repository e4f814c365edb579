// The cheat codes typed during play: each word and what it does to the game, as a table, applied
// through CheatTarget (which the game session implements) when the typed-key history of the
// screen manager ends with the word.
#pragma once
#include <cstdint>

// What a code can do to the running game.
class CheatTarget {
public:
    virtual ~CheatTarget() = default;
    virtual int32_t currentLevel() const = 0;
    virtual void setLevel(int32_t level) = 0;
    // The level ends through its normal end: level complete, or failed (time up / game over).
    virtual void setLevelComplete() = 0;
    virtual void setFailed() = 0;
    virtual void setLives(int32_t lives) = 0;
    // Points with the bonus-life rule, as a wave award would give them.
    virtual void addScore(int32_t points) = 0;
    // The board's countdown.
    virtual void setTimeLeft(int32_t ms) = 0;
};

enum class CheatAction : uint8_t {
    None,
    CompleteLevel,
    AddLevels,
    SetLevel,
    Fail,
    SetLives,
    AddScore,
    SetTimeLeft
};

struct CheatStep {
    CheatAction action = CheatAction::None;
    int32_t value = 0;
};

struct CheatCode {
    const char* word;
    CheatStep steps[2];
};

// Every code, in the order they are tested.
extern const CheatCode kCheatCodes[9];

void applyCheat(const CheatCode& code, CheatTarget& target);

// Tests every code against the typed-key history (ScreenManager::keyHistoryMatch, letter case
// ignored) and applies each that matches; called once per typed character, so a code acts
// exactly once, as its last letter is typed. Returns how many codes were applied.
int applyTypedCheats(CheatTarget& target);
