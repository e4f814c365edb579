// The quest map "questmap": six episode buttons unlocked by the highest level the player has
// reached, their finished looks, "continue" and "back"; the animation that opens a new episode;
// and the question "continue" for a player who arrives with a quest in progress.
#pragma once
#include <cstdint>

#include "screens/fadingquestion.h"

struct Sprite;
struct SoundGroup;

class QuestMap : public Dialog {
public:
    QuestMap();
    ~QuestMap() override;

    // The episode buttons' words ("start", "restart", "continue", "newgame").
    void readTexts() override;
    // Reads the player's saved game: the level to continue from and the episodes to show. No
    // widget keeps the focus from the last visit: a click must land where the pointer is.
    void onActivate() override;
    // The episode animation, the fade towards a chosen game, and the "continue" question.
    ScreenResult update(int dt) override;
    void draw(int ox, int oy, Sprite* target) override;
    // Pointer, buttons and keys wait while an episode opens.
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    int keyDown(int code, int32_t lParam) override;
    int keyUp(int code, int32_t lParam) override;
    int onChar(int code, int32_t lParam) override;
    // An episode (plain or finished look) or "continue" starts a 500 ms fade; "back" goes to
    // the main menu.
    int onCommand(GuiElement* source) override;

    // Celebrates episode e (2 ... 6; 1 bursts without a trail): sparks circle the previous
    // episode while its unfinished look fades away, then the new episode's button fades in.
    void playEpisodeAnimation(int episode);
    // Shows the episode buttons and finished looks for the highest level reached.
    void unlockFor(int highestLevel);

    // The previous episode's unfinished look fades between 600 and 1400 ms of the first phase.
    static int previousLookOpacity(int32_t animTime);
    // The new episode's button comes into view over the 800 ms of the second phase.
    static int coverOpacity(int32_t animTime);
    // The black over the map while a chosen game fades in: time x 255 / 500, at most 255.
    static int fadeAlpha(int32_t time);

    static constexpr int32_t kTrailMs = 1800;
    static constexpr int32_t kRevealMs = 800;
    static constexpr int32_t kFadeMs = 500;
    static constexpr int kContinueChoice = 7;

    char restartText[32] = {}, startText[32] = {}, continueText[32] = {}, newGameText[32] = {};
    int32_t arrived = 0;    // settled on the map: no "continue" question pending
    int32_t noProgress = 0; // a saved game whose highest quest level is 0
    int32_t chosen = 0;     // 1 ... 6 an episode, 7 "continue"
    int32_t newEpisode = 0, previousEpisode = 0;
    float radius = 0.0f, angle = 0.0f;
    int32_t newX = 0, newY = 0;
    Sprite* cover = nullptr; // the map (picture and locked plate) under the new episode's button
    int32_t previousX = 0, previousY = 0;
    Sprite* previousLook = nullptr; // the top of the previous episode's unfinished look
    int32_t animTime = 0;
    int32_t unlocked = 0;
    SoundGroup* episodeSound = nullptr;

private:
    void setStartPrompt(int episode);
    void startChosenGame();
    bool savedGameFound_ = false;
};

// "Carry on where you left off?": "ok" fades out into the saved quest, "cancel" leaves the
// player on the map without asking again.
class ContinueDialog : public FadingQuestion {
protected:
    void leave() override;
    void cancelled() override;
};

void registerQuestMapScreens();
