// The narrow interface through which the board reaches its owner (the game screen): sounds,
// effects, score events, the chain counter, tutorial offers and the game-state flags.
// Every operation has a silent default, so a rules-only board (solver, tests) needs no screen.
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

    // Sounds: listener and source points in screen pixels.
    virtual void playSound(BoardSound, int /*lx*/, int /*ly*/, int /*sx*/, int /*sy*/) {}
    // The single birth sound object (never overlaps itself).
    virtual void playBirthSound() {}

    // Effects at screen pixels (cell centres unless said otherwise).
    virtual void flyCell(int /*x*/, int /*y*/, int /*piece*/, int /*rx*/, int /*ry*/) {}
    virtual void splash(int /*x*/, int /*y*/, int /*colour*/) {}
    virtual void chunks(int /*x*/, int /*y*/, int /*light*/) {}
    virtual void burst(int /*x*/, int /*y*/) {}
    virtual void glow(int /*x*/, int /*y*/, int /*colour*/) {}
    virtual void sparkRing(int /*x*/, int /*y*/) {}
    virtual void addScoreText(int /*x*/, int /*y*/, int /*points*/) {}
    virtual void collectGem(int /*x*/, int /*y*/, int /*kind*/) {}
    virtual void flashTimeBar() {}
    // Combo caption: 0..3 the combo captions, 4 the gem bonus.
    virtual void showCombo(int /*type*/) {}

    // Score events of the current wave and their award; the chain counter.
    virtual void pushScoreEvent(int /*value*/) {}
    virtual void awardWave(Board&) {}
    virtual void addChain(int /*delta*/) {}
    virtual void resetChain() {}
    // The score changed (the "score" text); a bonus life was given.
    virtual void scoreChanged(int /*score*/) {}
    virtual void bonusLife() {}

    // Game screen state.
    virtual bool offerTutorial(int /*x*/, int /*y*/, int /*type*/) { return false; }
    virtual bool isActive() { return true; }
    virtual bool levelComplete() { return false; }
    virtual void setLevelComplete() {}
    virtual void setFailed() {}
    // Action and cube: progress above target.
    virtual bool progressReached() { return false; }
    // Action and cube: the time bar full and the progress at its target (a forced win).
    virtual void fillBarsForWin() {}
    virtual bool magicMode() { return false; }
    // Wand count change (the "mw" text follows).
    virtual void changeWands(int /*delta*/) {}
    // Wand mode off: normal pointer, "magic" unchecked and enabled only while wands remain.
    virtual void endMagicMode() {}
    virtual void stopMusic() {}

    // Static image upkeep.
    virtual void rebuildStatic(bool /*all*/) {}
    virtual void buildBackground() {}
    virtual void redrawCell(int /*cell*/) {}

    // The "nomovespuzzle" screen: open it (true when it opened), step it.
    virtual bool openNoMovesScreen() { return false; }
    virtual void updateNoMovesScreen(int /*dt*/) {}
    virtual void drawNoMovesScreen(Sprite* /*target*/) {}
};
