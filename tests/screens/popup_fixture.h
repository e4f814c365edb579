// The result pop-up tests' fixture: the game screen over the shipped content with every result
// pop-up, the main menu and the quest map registered, the sounds of the library played on a
// capture device (so plays can be counted), an empty high-score table and the player "anna".
#pragma once
#include <memory>
#include <span>
#include <string>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "game/levelrules.h"
#include "game/profilefiles.h"
#include "game/savedgame.h"
#include "game/screen_fixture.h"
#include "platform/audio_device.h"
#include "screens/levelcomplete.h"
#include "screens/mainmenu.h"
#include "screens/questmap.h"
#include "screens/resultpopups.h"
#include "screens/timeup.h"

class PopupTest : public ScreenTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        ASSERT_TRUE(audioInitWithDevice(std::make_unique<CaptureDevice>(), false));
        loadSoundLibrary(SOUND_INI);
        registerResultPopups();
        registerMainMenu();
        registerQuestMapScreens();
        for (HighScore& h : std::span(highScores(), 10)) h = HighScore{};
    }
    void TearDown() override {
        ScreenTest::TearDown();
        audioShutdown();
        for (const char* name : {"levelcomplete", "puzzlesolved", "timeup", "gameover", "nomovespuzzle",
                                 "winquest", "winpuzzle", "mainmenu", "questmap", "continue"})
            registerScreen(name, nullptr);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) manager->update(20);
    }
    // Steps until `done` holds; a failure naming what was awaited after `limit` steps.
    template <class Done>
    ::testing::AssertionResult stepUntil(const char* awaited, Done done, int limit = 1000) {
        for (int n = 0; n < limit && !done(); ++n) step();
        if (done()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "still waiting after " << limit << " steps for " << awaited;
    }
    // Steps (closing the plain intro) until the screen is current; false after the limit.
    bool until(const char* screen, int limit = 400) {
        for (int n = 0; n < limit && current() != screen; ++n) run(1);
        return current() == screen;
    }
    // A quest level at play, ended by a code typed on the keyboard.
    void questLevelEndedBy(int level, const char* code) {
        open();
        ASSERT_TRUE(game->startQuest(level));
        for (bool& shown : game->tutorialShown) shown = true;
        playUntilRunning();
        type(code);
    }
    // A new puzzle game whose first board is solved by a code: its pop-up.
    PuzzleSolved* puzzleSolvedAt(int puzzle) {
        open();
        if (!game->startPuzzle()) return nullptr;
        if (puzzle != game->level) {
            game->level = puzzle;
            if (!game->restartLevel()) return nullptr;
        }
        for (int n = 0; n < 200 && !game->boardRunning(); ++n) run(1);
        type("zimbrot");
        return until("puzzlesolved") ? dynamic_cast<PuzzleSolved*>(manager->current()) : nullptr;
    }
    // Plays of a sound of the library so far (every play registers a copy of a variant).
    static int plays(const char* section) {
        SoundGroup* group = getSoundGroup(SOUND_INI, section);
        int n = 0;
        for (int v = 0; group && v < group->count; ++v) {
            --n; // the library's own
            for (int i = 0; i < soundRegistryCapacity(); ++i)
                if (Sound* s = soundRegistrySlot(i); s && s->key == group->paths[v]) ++n;
        }
        return n;
    }
    void clickWidget(const char* name) {
        GuiElement* w = manager->current()->find(name);
        ASSERT_TRUE(w) << name;
        click(w->x + w->xs / 2, w->y + w->ys / 2);
    }
    static std::string text(Dialog* d, const char* widget) {
        GuiElement* w = d->find(widget);
        return w ? w->text : "?";
    }
    SavedGame record() const {
        SavedGame saved;
        loadSavedGame(profileFilePath("anna", ProfileFile::Progress).c_str(), saved);
        return saved;
    }
    bool questBoardStored() const { return fileExists(profileBoardPath("anna", MODE_QUEST).c_str()); }
};
