// The playing field: cells, the gifts the board owns, the level parameters, and every rule of a
// move (input, swaps, matching, falls and births, special gifts, move search, level files).
// The rules need no window: effects, sounds and score go out through BoardOwner.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/boardowner.h"

constexpr int kCellSize = 48;
constexpr int kMaxCells = 140;

enum GameMode { MODE_QUEST = 0, MODE_PUZZLE = 1, MODE_ACTION = 2, MODE_CUBE = 4 };

enum CellLayer { LAYER_PLAIN = 0, LAYER_SINGLE = 1, LAYER_DOUBLE = 2, LAYER_SCORE = 3, LAYER_WAND = 4 };

constexpr int kKindNone = -1; // an inactive or empty cell in run and move searches
constexpr int kKindBad = 8;
constexpr int kKindRaduga = 10;
constexpr int kOrdinaryKinds = 8;

enum GiftSpecial { SPECIAL_NONE = 0, SPECIAL_TELEPORT = 11, SPECIAL_RADUGA = 12 };

enum GiftState {
    GIFT_IDLE = 0,
    GIFT_SWAPPING = 1,
    GIFT_DYING = 2,
    GIFT_FALLING = 3,
    GIFT_TELEPORTING = 5,
    GIFT_BORN = 6
};

enum MoveDir { DIR_RIGHT = 0, DIR_UP = 1, DIR_LEFT = 2, DIR_DOWN = 3 };

// What the keyboard (and a pad, which gives the same keys) asks of the board.
enum class CursorKey { Left, Up, Right, Down, Pick, Drop };

// spawnGift's flag: 0 during play, 1 when a board is filled before play.
enum { SPAWN_PLAY = 0, SPAWN_INITIAL = 1 };

// Animation loop periods of the gift pictures, in ms (normal and help pictures).
constexpr int kGiftPeriod = 500;
constexpr int kHelpPeriod = 750;

class Board;
class BoardView;
class RulesOnlyOwner;
struct Sprite;

struct Gift {
    int32_t state = GIFT_IDLE;
    Gift* next = nullptr;
    Gift* prev = nullptr;
    Board* board = nullptr;
    int32_t timer = 0;
    int32_t animTime = 0;
    int32_t special = SPECIAL_NONE;
    float wobble = 0;
    float x = 0, y = 0;
    float w = kCellSize, h = kCellSize;
    float vx = 0, vy = 0;
    int32_t moveDir = 0;
    float target = 0;
    bool dead = false;
    bool selected = false;
    bool hovered = false;
    int32_t hintState = 0, hintPhase = 0;
    int32_t kind = 0;
    int32_t scaling = 0;
    int32_t lock = 0;
    bool animated = false;
};

// What a step of a cell or the board answers: Busy while a move is still playing out there.
// Nothing but the board's own step reads it; it never ends a game or the program.
enum class StepResult { Idle, Busy };

// What both cells and the board answer: drawing into a target, and the step.
class BoardPart {
public:
    virtual ~BoardPart() = default;
    virtual void draw(Sprite* target) = 0;
    virtual StepResult update(int dt) = 0;
};

class Cell : public BoardPart {
public:
    int32_t index = 0;
    int32_t active = 0;
    int32_t layer = 0;
    int32_t fileLayer = 0;
    int32_t fileLock = 0;
    int32_t x = 0, y = 0;
    Gift* gift = nullptr;
    bool busy = false;
    bool changed = false;
    bool selected = false;
    int32_t swapPartner = -1;
    Board* board = nullptr;

    // The field picture and the layer picture; nothing for an inactive cell.
    void draw(Sprite* target) override;
    // Busy on every step that finds the cell busy (also the one that ends it).
    StepResult update(int dt) override;
    int centreX() const { return x + kCellSize / 2; }
    int centreY() const { return y + kCellSize / 2; }
};

// A possible swap: (first, second) or none.
struct Move {
    int first = -1, second = -1;
    bool found() const { return first >= 0; }
};

// Per-cell kinds and locks, taken before a swap in puzzle mode. An empty cell is stored as 10;
// a raduga gift (whose kind is also 10) as 11, so that undo brings it back instead of emptying
// its cell.
enum { UNDO_EMPTY = 10, UNDO_RADUGA = 11 };
struct UndoSnapshot {
    uint8_t kind[kMaxCells];
    uint8_t lock[kMaxCells];
};

class Board : public BoardPart {
public:
    static constexpr int kMaxUndo = 50;
    static constexpr int kPrepareAttempts = 10000;
    static constexpr int kMaxRerolls = 1000;

    // geometry
    int32_t originX = 250, originY = 70;
    int32_t width = 14, height = 10, cellCount = 140;
    int32_t mode = MODE_QUEST;
    Cell cells[kMaxCells];
    Gift* giftList = nullptr;
    // level
    int32_t giftEnabled[10] = {};
    int32_t badGiftsAllowed = 0;
    int32_t bonusChance[5] = {};
    int32_t timeLeft = 60000, timeTotal = 60000;
    int32_t remainingLayers = 0;
    char levelPath[252] = {};
    // interaction
    int32_t hoverCell = -1, selectedCell = -1;
    bool selectionShown = false;
    int32_t selectionX = 0, selectionY = 0;
    int32_t mouseX = 0, mouseY = 0;
    int32_t pressX = 0, pressY = 0;
    bool buttonDown = false;
    bool teleportArmed = false, radugaArmed = false;
    int32_t swapOrigin = -1;
    // the keyboard's cursor: shown by a key, hidden when the pointer moves; never on an
    // inactive cell
    int32_t cursorCell = -1;
    bool cursorShown = false;
    // turn
    bool busy = false;
    bool cascadePending = false;
    bool winSignalled = false;
    bool staticDirty = false;
    bool landed = false;
    // counters
    int32_t playTime = 0;
    int32_t idleTime = 0;
    int32_t waveCells = 0;
    int32_t waveIndex = 0;
    int32_t layersBroken = 0;
    int32_t kindCount[kOrdinaryKinds] = {};
    int32_t kindCentre[kOrdinaryKinds] = {};
    // undo
    std::vector<UndoSnapshot> undoStack;
    // the "nomovespuzzle" screen is open
    bool noMovesScreen = false;
    // settings, pixels per ms
    float giftVelocity = 0.3f, fallVelocity = 0.2f;
    // Picture size of each kind (0..10) for the growth of new gifts; the drawing sets it.
    float giftImageW[11], giftImageH[11];
    // owner: the game screen, or else the board's own RulesOnlyOwner
    BoardOwner* gameScreen;
    // The pictures the board draws with; none for a board that is never drawn.
    BoardView* view = nullptr;

    Board();
    ~Board() override;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Makes this board a full copy of another (cells, gifts, counters, undo stack); the owner
    // stays this board's own. A solver copies a board and plays swaps on the copy.
    void copyRulesFrom(const Board& other);
    // Null goes back to the board's own rules-only owner.
    void setOwner(BoardOwner* owner);
    // Reads "data\common.ini" [properties] gift_velocity and fall_velocity.
    void loadSettings();

    // geometry
    int cellAt(int x, int y) const;
    bool areAdjacent(int a, int b) const;
    int column(int i) const { return i % width; }
    int row(int i) const { return i / width; }
    // Sets width, height, cell count, origin and the cells' corners; every cell inactive and empty.
    // A size above kMaxCells gives an empty 0 x 0 grid.
    void resize(int w, int h, int ox, int oy);

    // gift list
    Gift* newGift(int kind);
    void addGift(Gift* g);
    void removeGift(Gift* g);
    void clearGifts();
    // Places g in cell i, centred.
    void putGift(int i, Gift* g);
    Gift* spawnGift(int forPlay);
    int giftCount() const;

    // level files; false when the file is missing or refused (the board is then empty)
    bool loadLevel(const char* path);
    bool saveLevel(const char* path) const;
    bool loadLevelBytes(const uint8_t* data, size_t size);
    void saveLevelBytes(std::vector<uint8_t>& out) const;

    // input
    void mouseMove(int x, int y);
    void mouseButton(int type, int x, int y);
    void buttonReleased() { buttonDown = false; }
    void startSwap(int a, int b);
    void undo();
    // The keyboard, through the pointer's rules (every pick, swap, special and wand is a click
    // of mouseButton at a cell's centre). A key while the cursor is hidden only shows it: on the
    // picked gift, else under the pointer, else where it was, else near the middle. An arrow
    // moves it (cursorTarget); with a gift picked, and neither a teleport armed nor the wand in
    // hand, it is the second click on that neighbour instead, and the cursor follows when the
    // click did something. Pick clicks the cursor's cell. Drop lets a picked gift go as a right
    // click does while the cursor shows; false when nothing was picked, or the pointer is in use
    // (then Escape stays the in-game menu).
    bool cursorKey(CursorKey key);
    // Where an arrow takes the cursor from `cell`: the next active cell that way in its row or
    // column, passing over inactive ones; `cell` itself when there is none (the edge).
    int cursorTarget(int cell, CursorKey key) const;

    // the board step
    StepResult update(int dt) override;

    // drawing: every cell and every resting gift (all gifts when `all`), into the static image
    void drawStatic(Sprite* target, int all);
    // what changes every frame: the selection frame, the animated gifts, the no-moves screen
    void drawDynamic(Sprite* target);
    // the border tiles around the playing area
    void drawFrame(Sprite* target);
    void draw(Sprite* target) override { drawStatic(target, 0); }
    void drawGift(Sprite* target, const Gift& g);

    // matching and specials
    int detectMatches();
    void matchCell(int cell, int remove);
    void useWand(int k);
    void radugaTakeColour(int k, int s);
    void teleport(int s, int k);

    // falls and refill
    void refillColumn(int cell);
    void refillAll();
    void fillEmpty();
    void settleInstantly();
    void applyLocks();

    // move search
    Move findMove() const;
    // Every move a player can make on the board at rest, as (first click, second click): a swap
    // of neighbours (once per pair, the first click never on a special gift), a raduga gift taking
    // a neighbour's kind, a teleport gift changing places with any gift. Locked gifts and empty or
    // inactive cells take no part. A swap that matches nothing is still listed: it swaps back.
    std::vector<Move> legalMoves() const;
    bool matchPresent() const;
    void rerollNewborns();
    // Removes initial matches and guarantees a move; false when no such board was reached.
    bool prepareBoard();
    // The board part of a level start on a freshly loaded file: quest restarts its countdown;
    // quest, action and cube fill the empty cells and prepareBoard; a puzzle only locks its gifts.
    // False when the board could not be prepared.
    bool prepareLevelStart();
    // After a refill: re-roll the newborns until a move exists (or count the level as won).
    void moveGuarantee();

    bool winConditionHolds();
    // Kind of cell i's gift, or kKindNone for an inactive or empty cell.
    int kindAt(int i) const;
    // An active cell whose gift can be picked up and swapped.
    bool movable(int i) const;
    bool anyOrdinaryKindEnabled() const;

private:
    // A click of the left button at the cell's centre, without moving the pointer.
    void clickCentre(int cell);
    void showCursor();
    void select(int cell, int on);
    void exchange(int a, int b);
    void swapBack();
    void updateGift(Gift& g, int dt);
    void updateIdleGift(Gift& g, int dt);
    void setAnimated(Gift& g, int on);
    void armFrom(int cell);
    void idleRules(int dt, bool& stop);
    void takeLayer(Cell& c, bool glowToo);
    // Scans columns then rows for runs of three or more; sends cells to matchCell(remove).
    int scanRuns(int remove, bool skipBusyLines);
    int scanSquares();
    void pushSnapshot();

    std::unique_ptr<RulesOnlyOwner> ownRules_;
    bool swapPushedSnapshot_ = false;
};
