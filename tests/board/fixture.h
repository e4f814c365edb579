// Boards written as text for the board tests, and an owner that records what the board asks for.
//
// One character per cell: '.' inactive, '_' active and empty, '0'-'7' an ordinary gift,
// 'B' a bad gift, 'R' a raduga gift, 'T' a teleport gift of kind 0, 't' a teleport gift of kind 1.
#pragma once
#include <string>
#include <vector>

#include "board/board.h"
#include "board/scoring.h"
#include "core/gamerandom.h"

// Fills the board from rows of text at the default origin (250, 70).
inline void buildBoard(Board& b, const std::vector<std::string>& rows, int mode = MODE_QUEST) {
    b.clearGifts();
    b.resize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 250, 70);
    b.mode = mode;
    b.busy = b.cascadePending = false;
    b.swapOrigin = b.selectedCell = -1;
    for (int k = 0; k < 8; ++k) b.giftEnabled[k] = 1;
    for (int i = 0; i < b.cellCount; ++i) {
        const char c = rows[i / b.width][i % b.width];
        Cell& cell = b.cells[i];
        cell.active = c != '.';
        if (c == '.' || c == '_') continue;
        Gift* g = b.newGift(0);
        if (c >= '0' && c <= '7')
            g->kind = c - '0';
        else if (c == 'B')
            g->kind = kKindBad;
        else if (c == 'R') {
            g->kind = kKindRaduga;
            g->special = SPECIAL_RADUGA;
        } else if (c == 'T' || c == 't') {
            g->kind = c == 'T' ? 0 : 1;
            g->special = SPECIAL_TELEPORT;
        }
        b.putGift(i, g);
        b.addGift(g);
    }
}

// Digits per cell: the layer (or, for setLocks, the gift's lock).
inline void setLayers(Board& b, const std::vector<std::string>& rows) {
    b.remainingLayers = 0;
    for (int i = 0; i < b.cellCount; ++i) {
        b.cells[i].layer = b.cells[i].fileLayer = rows[i / b.width][i % b.width] - '0';
        b.remainingLayers += b.cells[i].layer;
    }
}
inline void setLocks(Board& b, const std::vector<std::string>& rows) {
    for (int i = 0; i < b.cellCount; ++i)
        if (b.cells[i].gift) b.cells[i].gift->lock = rows[i / b.width][i % b.width] - '0';
}

// The board in the same notation ('_' also for a gift that is dying or dead).
inline std::vector<std::string> kinds(const Board& b) {
    std::vector<std::string> rows(b.height, std::string(b.width, '_'));
    for (int i = 0; i < b.cellCount; ++i) {
        const Cell& c = b.cells[i];
        char& ch = rows[i / b.width][i % b.width];
        if (!c.active)
            ch = '.';
        else if (!c.gift || c.gift->state == GIFT_DYING)
            ch = '_';
        else if (c.gift->special == SPECIAL_RADUGA)
            ch = 'R';
        else if (c.gift->special == SPECIAL_TELEPORT)
            ch = c.gift->kind == 0 ? 'T' : 't';
        else if (c.gift->kind == kKindBad)
            ch = 'B';
        else
            ch = static_cast<char>('0' + c.gift->kind);
    }
    return rows;
}

// Records the board's requests as short lines ("sound swap", "score 274 94 10"), keeping the
// rules of HeadlessGame; tutorial tips open when acceptTutorial says so, the no-moves screen always.
class RecordingGame : public HeadlessGame {
public:
    std::vector<std::string> log;

    void playSound(BoardSound s, int, int, int, int) override {
        log.push_back(std::string("sound ") + boardSoundName(s));
    }
    void flyCell(int x, int y, int piece, int, int) override { add("flyCell", x, y, piece); }
    void splash(int x, int y, int colour) override { add("splash", x, y, colour); }
    void chunks(int x, int y, int light) override { add("chunks", x, y, light); }
    void burst(int x, int y) override { add("burst", x, y); }
    void glow(int x, int y, int colour) override { add("glow", x, y, colour); }
    void addScoreText(int x, int y, int n) override { add("score", x, y, n); }
    void collectGem(int x, int y, int kind) override {
        add("gem", x, y, kind);
        HeadlessGame::collectGem(x, y, kind);
    }
    void showCombo(int type) override { add("combo", type); }
    bool offerTutorial(int x, int y, int type) override {
        add("tutorial", x, y, type);
        return acceptTutorial;
    }
    bool openNoMovesScreen() override {
        add("nomoves");
        return true;
    }

    bool acceptTutorial = false;

    // Lines of the log that start with the prefix.
    std::vector<std::string> with(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }

private:
    void add(const char* what, int a = -9999, int b = -9999, int c = -9999) {
        std::string s = what;
        for (int v : {a, b, c})
            if (v != -9999) s += " " + std::to_string(v);
        log.push_back(s);
    }
};

// Runs board steps until it rests (not busy, nothing pending); false when it never does.
inline bool runUntilRest(Board& b, HeadlessGame& game, int maxSteps = 2000) {
    return game.settle(b, maxSteps);
}

// The centre of cell i, for pointer input.
inline int cx(const Board& b, int i) { return b.cells[i].centreX(); }
inline int cy(const Board& b, int i) { return b.cells[i].centreY(); }
