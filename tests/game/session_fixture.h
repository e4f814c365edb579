// Game session tests: level files written into a scratch content tree, a current player, and a
// session that records what it asks the screen to do.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "board/fixture.h"
#include "core/playerdata.h"
#include "game/gamesession.h"
#include "game/savedgame.h"
#include "scratch.h"

// The screens the session opened and the broken files it reported, in order.
class RecordingSession : public GameSession {
public:
    void openScreen(const char* screenName, bool modal) override {
        screens.push_back(std::string(screenName) + (modal ? " (modal)" : ""));
    }
    void contentBroken(const char* path) override { broken.push_back(path); }
    bool stepEffects(int) override { return effectsBusy; }
    bool showTutorial(int, int, int) override { return tutorialsShow; }
    void bonusLife() override { ++bonusLifeSounds; }

    // Steps until a level end is pending or the step bound runs out.
    LevelEnd stepUntilEnd(int maxSteps = 200000) {
        for (int n = 0; n < maxSteps && levelEnd() == LevelEnd::None; ++n) step(20);
        return levelEnd();
    }
    // Through the fade-in and the intro, until the board plays.
    void stepIntoPlay() {
        for (int n = 0; n < 100 && !boardRunning(); ++n) step(20);
    }

    std::vector<std::string> screens;
    std::vector<std::string> broken;
    bool effectsBusy = false;
    bool tutorialsShow = false;
    int bonusLifeSounds = 0;
};

class SessionTest : public ScratchHome {
protected:
    void SetUp() override {
        ScratchHome::SetUp();
        gameRandom().state = 7;
        currentPlayer() = CurrentPlayer{};
        currentPlayer().index = 0;
        std::snprintf(currentPlayer().name, sizeof currentPlayer().name, "anna");
        for (HighScore& h : std::span(highScores(), kHighscoreCount)) h = HighScore{};
    }

    // A level file in the content tree: rows as in the board tests ('_' cells are filled at the
    // level start), digits of `layers` per cell, a time limit in seconds, the first `kinds` kinds.
    void writeLevel(const char* gamePath, const std::vector<std::string>& rows,
                    const std::vector<std::string>& layers = {}, int seconds = 60, int kinds = 5) {
        Board b;
        buildBoard(b, rows);
        for (int k = 0; k < 10; ++k) b.giftEnabled[k] = k < kinds ? 1 : 0;
        if (!layers.empty()) setLayers(b, layers);
        b.timeTotal = b.timeLeft = seconds * 1000;
        std::vector<uint8_t> bytes;
        b.saveLevelBytes(bytes);
        writeContent(gamePath, std::string(bytes.begin(), bytes.end()));
    }
    void writeContent(const char* gamePath, const std::string& bytes) {
        writeBytes(content / toPath(gamePath), bytes);
    }
    // "data\LEVELS\QUEST\level1.map" -> data/LEVELS/QUEST/level1.map
    static std::string toPath(std::string gamePath) {
        for (char& c : gamePath)
            if (c == '\\') c = '/';
        return gamePath;
    }
    // A quest level file of a 6 x 6 board with one layer on every cell of the top row.
    void writeQuestLevel(int level, int seconds = 60) {
        writeLevel(("data\\LEVELS\\QUEST\\level" + std::to_string(level) + ".map").c_str(),
                   std::vector<std::string>(6, "______"),
                   {"111111", "000000", "000000", "000000", "000000", "000000"}, seconds);
    }
    void writeBaseBoards() {
        for (const char* base : {"data\\levels\\baseaction.map", "data\\levels\\basecube.map"})
            writeLevel(base, std::vector<std::string>(8, "________"), {}, 0, 8);
    }
    std::vector<uint8_t> record() const {
        const std::string bytes = readBytes(profiles() / "anna.sav");
        return {bytes.begin(), bytes.end()};
    }
};
