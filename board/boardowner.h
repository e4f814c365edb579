// The narrow interface through which the board reaches its owner (the game screen): the rules it
// must keep (score, chain, wands, progress, level end, game state) and what it may show or play.
// Rule hooks have no default, so no owner loses score or a level end by forgetting one.
#pragma once

class Board;
struct Sprite;

// Named sounds the board plays; boardSoundName() gives the section name in "data\sound\sound.ini".
enum BoardSound {
    SND_SELECT_GIFT,
    SND_ROW,
    SND_ROW3,
    SND_ROW4,
    SND_ROW5,
    SND_SWAP,
    SND_SWAPBACK,
    SND_HELP,
    SND_BAD,
    SND_BADREMOVE,
    SND_BLOCK,
    SND_FALL,
    SND_MAGIC,
    SND_RADUGA,
    SND_TELEPORT,
    SND_DONE,
    SND_WARNING,
    SND_START,
    SND_BONUS_SCORE,
    SND_BONUS_WAND,
    SND_FLYCELL, // belongs to the particle system; the board only triggers it
    SND_COUNT
};
const char* boardSoundName(BoardSound sound);

class BoardOwner {
public:
    virtual ~BoardOwner() = default;

    // --- Rules: every owner keeps them (RulesOnlyOwner in board/scoring.h writes them out). An
    // owner that means to ignore one says so in its override.

    // Score events of the current wave and their award; the chain counter.
    virtual void pushScoreEvent(int value) = 0;
    virtual void awardWave(Board& board) = 0;
    virtual void addChain(int delta) = 0;
    virtual void resetChain() = 0;
    // A gem (kind 1) or diamond (kind 2) was won at a screen point: it scores 250 or 1000 points
    // (on screen, when its bouncing effect settles).
    virtual void collectGem(int x, int y, int kind) = 0;

    // The level end: complete (asked and set), failed (quest time up); action and cube: the
    // progress above target, and a forced win that fills the time bar and the progress.
    virtual bool levelComplete() = 0;
    virtual void setLevelComplete() = 0;
    virtual void setFailed() = 0;
    virtual bool progressReached() = 0;
    virtual void fillBarsForWin() = 0;

    // Wands: the next click uses one while magicMode holds; the count changes (the "mw" text
    // follows); wand mode off (normal pointer, "magic" unchecked and enabled only while wands
    // remain).
    virtual bool magicMode() = 0;
    virtual void changeWands(int delta) = 0;
    virtual void endMagicMode() = 0;

    // Game state: the board takes pointer input only while the game is active; a tutorial tip
    // that opens (true) pauses the idle rules for that step; the "nomovespuzzle" screen, when it
    // opens (true), holds the board until it closes.
    virtual bool isActive() = 0;
    virtual bool offerTutorial(int x, int y, int type) = 0;
    virtual bool openNoMovesScreen() = 0;

    // --- Presentation: nothing by default. They change no game state.

    // Sounds: listener and source points in screen pixels.
    virtual void playSound(BoardSound, int /*lx*/, int /*ly*/, int /*sx*/, int /*sy*/) {}
    // The single birth sound object (never overlaps itself).
    virtual void playBirthSound() {}
    virtual void stopMusic() {}

    // Effects at screen pixels (cell centres unless said otherwise).
    virtual void flyCell(int /*x*/, int /*y*/, int /*piece*/, int /*rx*/, int /*ry*/) {}
    virtual void splash(int /*x*/, int /*y*/, int /*colour*/) {}
    virtual void chunks(int /*x*/, int /*y*/, int /*light*/) {}
    virtual void burst(int /*x*/, int /*y*/) {}
    virtual void glow(int /*x*/, int /*y*/, int /*colour*/) {}
    virtual void sparkRing(int /*x*/, int /*y*/) {}
    virtual void addScoreText(int /*x*/, int /*y*/, int /*points*/) {}
    virtual void flashTimeBar() {}
    // Combo caption: 0..3 the combo captions, 4 the gem bonus.
    virtual void showCombo(int /*type*/) {}
    // The score keeper has changed the score, or has given a bonus life: the "score" and
    // "lifes" texts, the bonus-life sound.
    virtual void scoreChanged(int /*score*/) {}
    virtual void bonusLife() {}

    // Static image upkeep.
    virtual void rebuildStatic(bool /*all*/) {}
    virtual void buildBackground() {}
    virtual void redrawCell(int /*cell*/) {}

    // Stepping and drawing the "nomovespuzzle" screen while it is open.
    virtual void updateNoMovesScreen(int /*dt*/) {}
    virtual void drawNoMovesScreen(Sprite* /*target*/) {}
};
