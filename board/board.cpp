// Board model, input, the 20 ms board step, match detection and the special gifts.
#include "board/board.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "board/scoring.h"
#include "core/gamerandom.h"

namespace {

// Indexed by BoardSound, so entry i is the name of sound i; reordering the entries changes which
// name each sound gets.
const char* const SOUND_NAMES[SND_COUNT] = {
    "select_gift", "row",  "row3",      "row4",  "row5",        "swap",       "swapback",
    "help",        "bad",  "badremove", "block", "fall",        "magic",      "raduga",
    "teleport",    "done", "warning",   "start", "bonus_score", "bonus_wand", "flycell",
};

// Score event codes pushed as cell index + 1000 * code.
enum { EVENT_PLAIN = 0, EVENT_LAYER = 1, EVENT_BONUS_CELL = 2, EVENT_BAD_CASCADE = 3, EVENT_NONE = -1 };

} // namespace

const char* boardSoundName(BoardSound sound) {
    // Values outside 0..SND_COUNT-1, including SND_COUNT itself, give an empty name instead of
    // reading past the table.
    return sound >= 0 && sound < SND_COUNT ? SOUND_NAMES[sound] : "";
}

// ---------------------------------------------------------------- cells

StepResult Cell::update(int dt) {
    // An inactive cell never reports itself busy, so it cannot hold up the board's busy phase.
    if (!active) return StepResult::Idle;
    // A selected gift's timer runs even while the cell is at rest; the timer is not gated by busy.
    if (selected && gift) gift->timer += dt;
    if (!busy) return StepResult::Idle;
    // A cell marked changed by a match, the wand or a teleport asks the board for another refill
    // and scan once the busy phase ends.
    if (changed) board->cascadePending = true;
    // The dead gift is unlinked from the board's list and deleted, so the cell must drop its
    // pointer straight after.
    if (gift && gift->dead) {
        board->removeGift(gift);
        gift = nullptr;
    }
    // The step that brings the cell to rest still counts as busy: the board looks again next step.
    if (!gift || gift->state == GIFT_IDLE) busy = false;
    // Busy is reported even on the step that clears busy, so Board::update runs one more busy step
    // before resting.
    return StepResult::Busy;
}

// ---------------------------------------------------------------- model

Board::Board() : ownRules_(std::make_unique<RulesOnlyOwner>()) {
    // The board always has an owner to call: its own rules-only owner until setOwner gives
    // another.
    gameScreen = ownRules_.get();
    // Image sizes for kinds 0..10 start at one cell; GIFT_BORN scales a gift up to these sizes.
    for (int k = 0; k < 11; ++k) giftImageW[k] = giftImageH[k] = kCellSize;
    // The default grid is 14 x 10 cells with its top-left corner at (250, 70).
    resize(14, 10, 250, 70);
    loadSettings();
}

// Frees every gift still linked in the list.
Board::~Board() { clearGifts(); }

// A null owner puts back the board's own rules-only owner, so gameScreen is never left null.
void Board::setOwner(BoardOwner* owner) { gameScreen = owner ? owner : ownRules_.get(); }

void Board::resize(int w, int h, int ox, int oy) {
    // A negative size or one over kMaxCells collapses to an empty 0 x 0 grid rather than
    // overrunning cells.
    if (w < 0 || h < 0 || w * h > kMaxCells) w = h = 0;
    width = w;
    height = h;
    cellCount = w * h;
    originX = ox;
    originY = oy;
    // Resets all kMaxCells cells, not only the cellCount in use, so cells past the grid stay
    // inactive and hold no gift.
    for (int i = 0; i < kMaxCells; ++i) {
        Cell& c = cells[i];
        c.index = i;
        c.board = this;
        c.active = c.layer = c.fileLayer = c.fileLock = 0;
        c.gift = nullptr;
        c.busy = c.changed = c.selected = false;
        c.swapPartner = -1;
        // Cell i sits at column i % width, row i / width; with width 14, cell 15 lands one cell
        // right of and one cell below the origin.
        c.x = width > 0 ? originX + kCellSize * (i % width) : originX;
        c.y = width > 0 ? originY + kCellSize * (i / width) : originY;
    }
    // A new grid: the old cursor cell may be inactive there.
    cursorCell = -1;
    // The keyboard cursor stays hidden until showCursor picks a cell on the new grid.
    cursorShown = false;
}

void Board::copyRulesFrom(const Board& o) {
    // Copying onto itself would first free the very gifts it is about to copy.
    if (&o == this) return;
    clearGifts();
    // The owner is not taken from the source: it is saved here and put back once the plain fields
    // are copied.
    BoardOwner* owner = gameScreen;
    originX = o.originX;
    originY = o.originY;
    width = o.width;
    height = o.height;
    cellCount = o.cellCount;
    mode = o.mode;
    std::memcpy(giftEnabled, o.giftEnabled, sizeof giftEnabled);
    badGiftsAllowed = o.badGiftsAllowed;
    std::memcpy(bonusChance, o.bonusChance, sizeof bonusChance);
    timeLeft = o.timeLeft;
    timeTotal = o.timeTotal;
    remainingLayers = o.remainingLayers;
    std::memcpy(levelPath, o.levelPath, sizeof levelPath);
    hoverCell = o.hoverCell;
    selectedCell = o.selectedCell;
    selectionShown = o.selectionShown;
    selectionX = o.selectionX;
    selectionY = o.selectionY;
    mouseX = o.mouseX;
    mouseY = o.mouseY;
    pressX = o.pressX;
    pressY = o.pressY;
    buttonDown = o.buttonDown;
    teleportArmed = o.teleportArmed;
    radugaArmed = o.radugaArmed;
    swapOrigin = o.swapOrigin;
    busy = o.busy;
    cascadePending = o.cascadePending;
    winSignalled = o.winSignalled;
    staticDirty = o.staticDirty;
    landed = o.landed;
    playTime = o.playTime;
    idleTime = o.idleTime;
    waveCells = o.waveCells;
    waveIndex = o.waveIndex;
    layersBroken = o.layersBroken;
    std::memcpy(kindCount, o.kindCount, sizeof kindCount);
    std::memcpy(kindCentre, o.kindCentre, sizeof kindCentre);
    // Undo snapshots are copied by value, so undo on either board leaves the other alone.
    undoStack = o.undoStack;
    noMovesScreen = o.noMovesScreen;
    giftVelocity = o.giftVelocity;
    fallVelocity = o.fallVelocity;
    std::memcpy(giftImageW, o.giftImageW, sizeof giftImageW);
    std::memcpy(giftImageH, o.giftImageH, sizeof giftImageH);
    swapPushedSnapshot_ = o.swapPushedSnapshot_;
    gameScreen = owner;

    // Every gift of the list lies in a cell; the copy keeps the source's list order so that
    // every later walk over the list matches.
    std::pair<const Gift*, int> owners[kMaxCells];
    // Pairs of (source gift, its cell index), to find which cell a gift of the source list lies
    // in.
    int ownerCount = 0;
    for (int i = 0; i < kMaxCells; ++i) {
        Cell& c = cells[i];
        const Cell& src = o.cells[i];
        c.index = i;
        c.board = this;
        c.active = src.active;
        c.layer = src.layer;
        c.fileLayer = src.fileLayer;
        c.fileLock = src.fileLock;
        c.x = src.x;
        c.y = src.y;
        c.busy = src.busy;
        c.changed = src.changed;
        c.selected = src.selected;
        c.swapPartner = src.swapPartner;
        c.gift = nullptr;
        if (src.gift) owners[ownerCount++] = {src.gift, i};
    }
    // Sorted by gift pointer so lower_bound can look up each gift's cell.
    std::sort(owners, owners + ownerCount);
    // addGift pushes at the front, so adding the source's gifts from its tail back to its head
    // rebuilds the same order: for A, B, C it adds C, then B, then A, giving A, B, C.
    const Gift* tail = o.giftList;
    while (tail && tail->next) tail = tail->next;
    for (const Gift* g = tail; g; g = g->prev) {
        const auto* at = std::lower_bound(owners, owners + ownerCount, std::make_pair(g, -1));
        // A gift that lies in the list but in no cell is not copied.
        if (at == owners + ownerCount || at->first != g) continue;
        // The copy takes every field of the source gift; addGift then overwrites its board, prev
        // and next.
        Gift* copy = new Gift(*g);
        addGift(copy);
        cells[at->second].gift = copy;
    }
}

int Board::cellAt(int x, int y) const {
    // Points left of or above the grid are outside it.
    if (x < originX || y < originY) return -1;
    // The right and bottom edges are inclusive; a y on the bottom edge gives a row index of
    // height, which the cellCount check below turns into -1.
    if (x <= originX + kCellSize * width && y <= originY + kCellSize * height) {
        // Subtracting 1 puts a cell's right edge in that cell: x = originX + kCellSize gives
        // (kCellSize - 1) / kCellSize = 0, and x = originX gives -1 / kCellSize, which truncates
        // to 0.
        int i = width * ((y - originY) / kCellSize) + (x - originX - 1) / kCellSize;
        if (i >= 0 && i < cellCount) return i;
    }
    return -1;
}

bool Board::areAdjacent(int a, int b) const {
    // A cell is never adjacent to itself, and an index outside the grid is adjacent to nothing.
    if (a == b || a < 0 || b < 0 || a >= cellCount || b >= cellCount) return false;
    // Same row: the columns must differ by one, which also keeps the last cell of one row from
    // pairing with the first cell of the next.
    if (row(a) == row(b)) return column(a) - column(b) == 1 || column(b) - column(a) == 1;
    return column(a) == column(b) && (a - b == width || b - a == width);
}

Gift* Board::newGift(int kind) {
    // The gift is not yet in the board's list or in any cell; callers place it with putGift and
    // link it with addGift.
    Gift* g = new Gift;
    g->kind = kind;
    return g;
}

void Board::addGift(Gift* g) {
    // Pushes at the front of the doubly linked list and claims the gift for this board.
    g->board = this;
    g->prev = nullptr;
    g->next = giftList;
    if (giftList) giftList->prev = g;
    giftList = g;
}

void Board::removeGift(Gift* g) {
    // Unlinks the gift and deletes it; any cell still pointing at it must be cleared by the
    // caller, as matchCell and Cell::update do.
    if (!g) return;
    if (g->prev)
        g->prev->next = g->next;
    else
        giftList = g->next;
    if (g->next) g->next->prev = g->prev;
    delete g;
}

void Board::clearGifts() {
    while (giftList) removeGift(giftList);
    // Covers all kMaxCells cells so that no cell keeps a pointer into freed gifts.
    for (Cell& c : cells) c.gift = nullptr;
}

void Board::putGift(int i, Gift* g) {
    // Centres the gift in the cell; it does not link the gift into the list.
    cells[i].gift = g;
    g->x = static_cast<float>(cells[i].centreX());
    g->y = static_cast<float>(cells[i].centreY());
}

int Board::giftCount() const {
    // Walks the whole list, so the cost grows with the number of gifts.
    int n = 0;
    for (const Gift* g = giftList; g; g = g->next) ++n;
    return n;
}

int Board::kindAt(int i) const {
    const Cell& c = cells[i];
    // Inactive and empty cells read as kKindNone, which is how the match scans see gaps.
    return c.active && c.gift ? c.gift->kind : kKindNone;
}

bool Board::movable(int i) const {
    // Out-of-range indices, -1 included, are simply not movable, which lets callers pass a missing
    // neighbour as -1.
    if (i < 0 || i >= cellCount) return false;
    const Cell& c = cells[i];
    return c.active && c.gift && c.gift->lock == 0 && !c.gift->dead;
}

bool Board::anyOrdinaryKindEnabled() const {
    for (int k = 0; k < kOrdinaryKinds; ++k)
        if (giftEnabled[k]) return true;
    return false;
}

// Quest mode is won once no layers remain and puzzle mode once no gift is left; in any other mode
// the owner decides.
bool Board::winConditionHolds() {
    switch (mode) {
    case MODE_QUEST: return remainingLayers == 0;
    case MODE_PUZZLE: return giftList == nullptr;
    default: return gameScreen->progressReached();
    }
}

// ---------------------------------------------------------------- input

void Board::setAnimated(Gift& g, int on) {
    if (!on && g.special == SPECIAL_TELEPORT) return; // a teleport gift always animates
    // staticDirty is set only on a real change, so repeated calls with the same value cost
    // nothing.
    if (g.animated != on) {
        g.animated = on;
        staticDirty = true;
    }
}

void Board::select(int cell, int on) {
    // Out-of-range cells such as -1 are ignored, so deselecting with no selection does nothing.
    if (cell < 0 || cell >= cellCount) return;
    Cell& c = cells[cell];
    if (on) {
        selectionX = c.x;
        selectionY = c.y;
        gameScreen->playSound(SND_SELECT_GIFT, 420, 100, c.centreX(), 100);
        // Picking a hinted gift stops its hint blink.
        if (c.gift) c.gift->hintState = 0;
    }
    selectionShown = on;
    if (c.gift) {
        c.gift->selected = on;
        if (on) setAnimated(*c.gift, 1);
    }
    c.selected = on;
}

void Board::armFrom(int cell) {
    const Gift* g = cells[cell].gift;
    // Clicking a plain gift or an empty cell disarms both specials.
    teleportArmed = g && g->special == SPECIAL_TELEPORT;
    radugaArmed = g && g->special == SPECIAL_RADUGA;
}

void Board::mouseButton(int type, int x, int y) {
    // Clicks do nothing while the no-moves screen is open or after the level is complete.
    if (noMovesScreen || gameScreen->levelComplete()) return;
    // Type 2 drops the current pick and disarms specials; only type 1 is a press, and other types
    // are ignored.
    if (type == 2) {
        select(selectedCell, 0);
        selectedCell = -1;
        teleportArmed = radugaArmed = false;
        return;
    }
    if (type != 1) return;
    pressX = x;
    pressY = y;
    // The press point and hovered cell are recorded even while busy, but the button only counts as
    // down at rest.
    hoverCell = cellAt(x, y);
    if (busy) return;
    buttonDown = true;

    const int k = hoverCell, s = selectedCell;
    // Clicking the picked cell again drops it; clicking an empty or unmovable cell keeps the
    // current pick.
    if (k == -1 || !movable(k) || k == s) {
        if (k == s && s != -1) {
            select(s, 0);
            selectedCell = -1;
            teleportArmed = radugaArmed = false;
        }
        return;
    }
    // With the wand in hand, a click on any movable gift uses the wand instead of picking.
    if (gameScreen->magicMode()) {
        useWand(k);
        return;
    }
    if (s == -1) {
        select(k, 1);
        selectedCell = k;
        armFrom(k);
        return;
    }
    // An armed raduga takes its colour from the second click; radugaTakeColour ignores targets
    // that are not adjacent.
    if (radugaArmed) {
        select(s, 0);
        radugaTakeColour(k, s);
        selectedCell = -1;
        return;
    }
    // An armed teleport swaps with any movable gift, however far away.
    if (teleportArmed) {
        select(s, 0);
        teleport(s, k);
        selectedCell = -1;
        return;
    }
    if (areAdjacent(k, s)) {
        // The later click comes first, so swapOrigin names the cell clicked second.
        startSwap(k, s);
        select(s, 0);
        selectedCell = -1;
        return;
    }
    // A non-adjacent click moves the pick to the new gift and re-arms from it.
    select(s, 0);
    select(k, 1);
    selectedCell = k;
    armFrom(k);
}

void Board::mouseMove(int x, int y) {
    // Any real pointer movement hides the keyboard cursor.
    if (x != mouseX || y != mouseY) cursorShown = false; // the player took the mouse
    mouseX = x;
    mouseY = y;
    if (!gameScreen->isActive() || busy) return;
    const int s = selectedCell;
    if (s == -1 || !buttonDown) return;
    // Armed specials act only by click, never by drag.
    if (teleportArmed || radugaArmed) return;
    // A drag of more than 20 pixels from the press swaps toward it; dx is press minus pointer, so
    // a move to the right gives a negative dx.
    const int dx = pressX - x, dy = pressY - y;
    const int col = column(s), r = row(s);
    int t;
    // Horizontal drags are tested first: pressing at (100, 100) and moving to (125, 130) swaps
    // with the right neighbour, not the one below.
    if (dx < -20)
        t = col < width - 1 ? s + 1 : -1;
    else if (dx > 20)
        t = col > 0 ? s - 1 : -1;
    else if (dy < -20)
        t = r < height - 1 ? s + width : -1;
    else if (dy > 20)
        t = r > 0 ? s - width : -1;
    else
        return;
    // The target must be an active cell with a gift; exchange itself refuses locked or moving
    // gifts.
    if (t < 0 || !cells[t].active || !cells[t].gift) return;
    startSwap(s, t);
    select(s, 0);
    selectedCell = -1;
}

// ---------------------------------------------------------------- the keyboard's cursor

namespace {

struct CursorStep {
    CursorKey key;
    int dx, dy;
};
// One grid step per arrow key: Left is -1 in x and Up is -1 in y.
constexpr CursorStep kCursorSteps[] = {
    {CursorKey::Left, -1, 0}, {CursorKey::Up, 0, -1}, {CursorKey::Right, 1, 0}, {CursorKey::Down, 0, 1}};

// Keys with no grid step, such as Pick and Drop, give null.
const CursorStep* stepOf(CursorKey key) {
    for (const CursorStep& step : kCursorSteps)
        if (step.key == key) return &step;
    return nullptr;
}

} // namespace

// Walks from the cell in the arrow's direction to the first active cell; at the edge, or for an
// invalid cell or a key with no step, the cursor stays where it is.
int Board::cursorTarget(int cell, CursorKey key) const {
    const CursorStep* step = stepOf(key);
    if (!step || cell < 0 || cell >= cellCount) return cell;
    // Gaps are skipped: with width 5, Right from cell 7 passes an inactive cell 8 and stops at
    // cell 9.
    for (int q = column(cell) + step->dx, r = row(cell) + step->dy;
         q >= 0 && q < width && r >= 0 && r < height; q += step->dx, r += step->dy)
        if (cells[r * width + q].active) return r * width + q;
    return cell;
}

void Board::clickCentre(int cell) {
    // A full press and release at the cell centre, as a pointer click would give.
    mouseButton(1, cells[cell].centreX(), cells[cell].centreY());
    buttonReleased();
}

void Board::showCursor() {
    auto usable = [this](int i) { return i >= 0 && i < cellCount && cells[i].active; };
    // The starting cell, in order: the picked gift, the cell under the pointer, the last cursor
    // cell, and otherwise the active cell nearest the middle.
    int cell = selectedCell;
    if (!usable(cell)) cell = cellAt(mouseX, mouseY);
    if (!usable(cell)) cell = cursorCell;
    if (!usable(cell)) {
        // The active cell nearest the middle of the grid, the first of equals.
        cell = -1;
        int best = 0;
        for (int i = 0; i < cellCount; ++i) {
            // Doubled coordinates keep the middle on integers: with width 4, columns 0..3 give -3,
            // -1, 1 and 3, so columns 1 and 2 tie and the strict < keeps the lower index.
            const int dq = 2 * column(i) - (width - 1), dr = 2 * row(i) - (height - 1);
            if (cells[i].active && (cell < 0 || dq * dq + dr * dr < best)) {
                cell = i;
                best = dq * dq + dr * dr;
            }
        }
    }
    cursorCell = cell;
    // With no active cell at all, the cursor stays hidden.
    cursorShown = cell >= 0;
}

bool Board::cursorKey(CursorKey key) {
    if (key == CursorKey::Drop) {
        // Only a keyboard player's pick: with the mouse in hand Escape is the menu, as it was.
        const int picked = selectedCell;
        if (picked < 0 || !cursorShown) return false;
        mouseButton(2, cells[picked].centreX(), cells[picked].centreY());
        // True only when the pick really was dropped, so otherwise the key can fall through to its
        // menu use.
        return selectedCell != picked;
    }
    // The first key after the cursor was hidden, or when its cell is gone, only shows the cursor.
    if (!cursorShown || cursorCell < 0 || cursorCell >= cellCount || !cells[cursorCell].active) {
        showCursor();
        return true;
    }
    if (key == CursorKey::Pick) {
        clickCentre(cursorCell);
        return true;
    }
    const int picked = selectedCell;
    // With nothing picked, an armed teleport or the wand in hand, arrows only move the cursor; an
    // armed raduga instead takes the neighbour click below, since it needs an adjacent target.
    if (picked < 0 || teleportArmed || gameScreen->magicMode()) {
        cursorCell = cursorTarget(cursorCell, key);
        return true;
    }
    // The second click goes to the picked gift's own neighbour, never across a gap.
    const CursorStep* step = stepOf(key);
    const int q = column(picked) + step->dx, r = row(picked) + step->dy;
    // Off the grid or onto an inactive cell, the key is used up but nothing is clicked.
    if (q < 0 || q >= width || r < 0 || r >= height || !cells[r * width + q].active) return true;
    clickCentre(r * width + q);
    // The cursor follows only when the click changed the pick, that is when it swapped or moved
    // the pick.
    if (selectedCell != picked) cursorCell = r * width + q;
    return true;
}

std::vector<Move> Board::legalMoves() const {
    std::vector<Move> out;
    // While busy, over the no-moves screen, after the win or with the wand in hand, clicks make no move.
    if (busy || noMovesScreen || gameScreen->levelComplete() || gameScreen->magicMode()) return out;
    for (int s = 0; s < cellCount; ++s) {
        if (!movable(s)) continue;
        const int special = cells[s].gift->special;
        if (special == SPECIAL_TELEPORT) {
            // A teleport gift may go to any other movable gift on the board.
            for (int k = 0; k < cellCount; ++k)
                if (k != s && movable(k)) out.push_back({s, k});
            continue;
        }
        const int q = column(s), r = row(s);
        // Missing neighbours are -1, which movable rejects.
        const int neighbours[4] = {q + 1 < width ? s + 1 : -1, q > 0 ? s - 1 : -1,
                                   r + 1 < height ? s + width : -1, r > 0 ? s - width : -1};
        for (int k : neighbours) {
            if (!movable(k)) continue;
            const int other = cells[k].gift->special;
            if (special == SPECIAL_RADUGA) {
                // A raduga pairs with any non-raduga neighbour. Two plain gifts at 3 and 4 give
                // only {3, 4}; a plain gift at 3 beside a raduga at 4 gives both {3, 4} and {4,
                // 3}.
                if (other != SPECIAL_RADUGA) out.push_back({s, k});
            } else if (other != SPECIAL_NONE || s < k) {
                // A special partner can only be the second click; two plain gifts are listed once.
                out.push_back({s, k});
            }
        }
    }
    return out;
}

void Board::pushSnapshot() {
    // The flag tells swapBack whether this very swap pushed a snapshot and so may pop it.
    swapPushedSnapshot_ = false;
    // Snapshots are kept only in puzzle mode, and none is taken once kMaxUndo are stacked.
    if (mode != MODE_PUZZLE || static_cast<int>(undoStack.size()) >= kMaxUndo) return;
    UndoSnapshot snap;
    for (int i = 0; i < kMaxCells; ++i) {
        const Gift* g = i < cellCount ? cells[i].gift : nullptr;
        // Each cell keeps its kind, the raduga marker or the empty marker; cells past cellCount
        // are stored as empty.
        snap.kind[i] = static_cast<uint8_t>(!g ? UNDO_EMPTY : g->kind == kKindRaduga ? UNDO_RADUGA : g->kind);
        snap.lock[i] = static_cast<uint8_t>(g ? g->lock : 0);
    }
    undoStack.push_back(snap);
    swapPushedSnapshot_ = true;
}

void Board::startSwap(int a, int b) {
    if (b < 0 || b >= cellCount || a < 0 || a >= cellCount) return;
    // The board turns busy and the partners are recorded even if exchange then refuses the swap.
    busy = true;
    cells[a].swapPartner = b;
    cells[b].swapPartner = a;
    select(a, 0);
    select(b, 0);
    swapOrigin = a;
    // The snapshot is taken before exchange, so it holds the layout from before the swap.
    pushSnapshot();
    exchange(a, b);
}

void Board::exchange(int a, int b) {
    Cell& ca = cells[a];
    Cell& cb = cells[b];
    Gift* p = ca.gift;
    Gift* q = cb.gift;
    // Nothing moves unless both cells are active and hold unlocked idle gifts.
    if (!ca.active || !cb.active || !p || !q || p->lock || q->lock || p->state != GIFT_IDLE ||
        q->state != GIFT_IDLE)
        return;
    ca.gift = q;
    cb.gift = p;
    ca.busy = cb.busy = true;
    const float v = giftVelocity;
    // Gifts at different x move sideways; otherwise they move vertically.
    if (p->x != q->x) {
        // The gift on the right heads left; the two move at opposite velocities toward each
        // other's starting position.
        const bool pLeft = p->x > q->x;
        p->moveDir = pLeft ? DIR_LEFT : DIR_RIGHT;
        q->moveDir = pLeft ? DIR_RIGHT : DIR_LEFT;
        p->vx = pLeft ? -v : v;
        q->vx = -p->vx;
        p->vy = q->vy = 0;
        const float px = p->x;
        p->target = q->x;
        q->target = px;
    } else {
        const bool pDown = p->y < q->y;
        p->moveDir = pDown ? DIR_DOWN : DIR_UP;
        q->moveDir = pDown ? DIR_UP : DIR_DOWN;
        p->vy = pDown ? v : -v;
        q->vy = -p->vy;
        p->vx = q->vx = 0;
        const float py = p->y;
        p->target = q->y;
        q->target = py;
    }
    p->state = q->state = GIFT_SWAPPING;
    gameScreen->playSound(SND_SWAP, 400, 100, 400, 100);
}

void Board::swapBack() {
    const Cell& c = cells[swapOrigin];
    // Steps 3 is the tutorial offered when a swap makes no match.
    gameScreen->offerTutorial(c.centreX(), c.centreY(), 3);
    // Exchanges the pair back; clearing swapOrigin stops the next resting step from swapping them
    // a second time.
    exchange(swapOrigin, c.swapPartner);
    busy = true;
    swapOrigin = -1;
    gameScreen->playSound(SND_SWAPBACK, 400, 100, 400, 100);
    // A swap that is undone by itself leaves no undo entry behind.
    if (swapPushedSnapshot_ && !undoStack.empty()) undoStack.pop_back();
    swapPushedSnapshot_ = false;
}

void Board::undo() {
    // Only in puzzle mode, with the board at rest and a snapshot stacked.
    if (busy || mode != MODE_PUZZLE || undoStack.empty()) return;
    const UndoSnapshot snap = undoStack.back();
    undoStack.pop_back();
    noMovesScreen = false;
    for (int i = 0; i < cellCount; ++i) {
        Cell& c = cells[i];
        if (snap.kind[i] == UNDO_EMPTY) {
            if (c.gift) {
                removeGift(c.gift);
                c.gift = nullptr;
            }
            continue;
        }
        if (!c.gift) {
            // A cell that was emptied since the snapshot gets a new gift, placed at its centre and
            // linked in.
            Gift* g = newGift(0);
            putGift(i, g);
            addGift(g);
        }
        const bool raduga = snap.kind[i] == UNDO_RADUGA;
        c.gift->kind = raduga ? kKindRaduga : snap.kind[i];
        // A raduga marker restores the special; a gift that was a raduga and is now plain loses
        // it.
        if (raduga)
            c.gift->special = SPECIAL_RADUGA;
        else if (c.gift->special == SPECIAL_RADUGA)
            c.gift->special = SPECIAL_NONE;
        c.gift->lock = snap.lock[i];
        // Restored gifts are set idle straight away, with no fall or birth animation.
        c.gift->state = GIFT_IDLE;
    }
    staticDirty = true;
}

// ---------------------------------------------------------------- gift animation

void Board::updateIdleGift(Gift& g, int dt) {
    // A teleport gift always animates, with its timer running.
    if (g.special == SPECIAL_TELEPORT) {
        g.timer += dt;
        setAnimated(g, 1);
    }
    if (g.selected) {
        // A picked gift's animation runs at twice the normal speed.
        g.animTime += 2 * dt;
    } else if (g.hintState != 0 && g.kind >= 0 && g.kind < kOrdinaryKinds) {
        setAnimated(g, 1);
        if (g.hintState == 1) {
            // A hint waits for the current cycle to end, then starts at a phase offset: the first
            // gift of the move at half a help period, the second at zero.
            if (g.animTime == 0 || g.animTime >= kGiftPeriod) {
                g.animTime = kHelpPeriod * g.hintPhase / 2;
                g.hintState = 2;
            } else {
                g.animTime += dt;
            }
        }
        g.animTime += dt;
        // Both gifts end on the same step: phase 0 runs from 0 to kHelpPeriod, and phase 1 from
        // kHelpPeriod / 2 to 1.5 kHelpPeriod.
        if (g.hintState >= 2 && g.animTime / (g.hintState - 1) >= kHelpPeriod * (1.0f + 0.5f * g.hintPhase)) {
            ++g.hintState;
            g.animTime = 0;
        }
        // Past stage 2 the hint ends and the animation clock goes back to zero.
        if (g.hintState > 2) g.hintState = g.animTime = 0;
    } else if (g.lock == 0) {
        // Wobble fades faster while the board is busy.
        if (busy) g.wobble *= 0.990099f;
        if (!g.hovered) {
            if (g.wobble == 0) {
                setAnimated(g, 0);
            } else {
                g.wobble *= 0.9174312f;
                if (g.wobble < 2) {
                    g.wobble = 0;
                    setAnimated(g, 0);
                }
            }
        } else {
            // A hovered gift's wobble grows from 1 by a factor of 1.4 each step (1, 1.4, 1.96,
            // 2.74, 3.84) and settles at 20.5: the cap at 20, then +0.5.
            if (g.wobble == 0) {
                g.wobble = 1;
                setAnimated(g, 1);
            }
            g.wobble *= 1.4f;
            if (g.wobble > 20) g.wobble = 20;
            if (g.wobble > 10) g.wobble += 0.5f;
        }
        // The animation advances only once the wobble passes 3, by the rounded wobble each step.
        if (g.wobble > 3) g.animTime += static_cast<int>(std::lrint(g.wobble));
    }
}

void Board::updateGift(Gift& g, int dt) {
    // Any moving, dying, falling or appearing gift is drawn as animated.
    if (g.state != GIFT_IDLE && !g.animated) {
        g.animated = true;
        staticDirty = true;
    }
    switch (g.state) {
    case GIFT_IDLE: updateIdleGift(g, dt); break;
    case GIFT_SWAPPING: {
        g.x += g.vx * dt;
        g.y += g.vy * dt;
        bool stop = false;
        // The gift stops on the step it passes its target and is clamped back onto it.
        switch (g.moveDir) {
        case DIR_RIGHT:
            stop = g.x > g.target;
            if (stop) g.x = g.target;
            break;
        case DIR_LEFT:
            stop = g.x < g.target;
            if (stop) g.x = g.target;
            break;
        case DIR_DOWN:
            stop = g.y > g.target;
            if (stop) g.y = g.target;
            break;
        default:
            stop = g.y < g.target;
            if (stop) g.y = g.target;
            break;
        }
        if (stop) {
            g.vx = g.vy = 0;
            g.state = GIFT_IDLE;
        }
        break;
    }
    case GIFT_DYING:
        g.timer += dt;
        // Shrinks by 0.1 pixels per ms on each side, 2 per 20 ms step; once either side is 10 or
        // less it is marked dead, and Cell::update then frees it.
        if (g.w > 10 && g.h > 10) {
            g.scaling = 1;
            g.w -= 0.1f * dt;
            g.h -= 0.1f * dt;
        } else {
            g.dead = true;
        }
        break;
    case GIFT_FALLING:
        // Gravity adds 0.0005 per ms to the speed, which is capped at 0.7; the cap is applied
        // after the move.
        g.vy += 0.0005f * dt;
        g.y += g.vy * dt;
        if (g.vy > 0.7f) g.vy = 0.7f;
        if (g.y > g.target) {
            g.y = g.target;
            g.vy = 0;
            g.state = GIFT_IDLE;
            // The fall sound is played on the next board step, once however many gifts landed.
            landed = true;
        }
        break;
    case GIFT_TELEPORTING:
        // A negative timer is a delay before the gift starts to shrink.
        if (g.timer < 0) {
            g.timer += dt;
            break;
        }
        g.scaling = 1;
        g.w -= 0.1f * dt;
        g.h -= 0.1f * dt;
        if (g.w < 0) {
            g.state = GIFT_BORN;
            g.timer = 0;
            // target holds the destination cell index as a float; once shrunk past zero the gift
            // reappears at that cell's centre.
            const int to = static_cast<int>(g.target);
            if (to >= 0 && to < cellCount) {
                g.x = static_cast<float>(cells[to].centreX());
                g.y = static_cast<float>(cells[to].centreY());
            }
        }
        break;
    case GIFT_BORN: {
        if (g.timer < 0) {
            g.timer += dt;
            break;
        }
        // The owner is asked for the birth sound on every step of the growth.
        gameScreen->playBirthSound();
        g.timer += dt;
        g.scaling = 1;
        const float t = g.timer / 300.0f;
        float f;
        // Over 300 ms the size rises to 1.15 times its image at t = 0.8, then falls back to
        // exactly 1 at t = 1.
        if (t <= 0)
            f = 0;
        else if (t <= 0.8f)
            f = 1.4375f * t;
        else if (t <= 1)
            f = 1.75f - 0.75f * t;
        else
            f = 1;
        // Kinds outside 0..10 take the size of image 0.
        const int k = g.kind >= 0 && g.kind <= 10 ? g.kind : 0;
        g.w = f * giftImageW[k];
        g.h = f * giftImageH[k];
        if (g.timer > 300) {
            g.state = GIFT_IDLE;
            g.scaling = 0;
        }
        break;
    }
    default: break;
    }
    // Cleared whatever the state: a gift hovered just before it moved must not wobble where it lands.
    g.hovered = false;
}

// ---------------------------------------------------------------- the board step

StepResult Board::update(int dt) {
    // Landings from the last step are announced once here.
    if (landed) {
        gameScreen->playSound(SND_FALL, 100, 100, 100, 100);
        landed = false;
    }
    // The no-moves screen keeps animating while it is open.
    if (noMovesScreen) gameScreen->updateNoMovesScreen(dt);
    // The gift under the keyboard's cursor stirs as the one under the pointer does.
    hoverCell = cursorShown ? cursorCell : cellAt(mouseX, mouseY);
    playTime += dt;
    if (layersBroken) {
        layersBroken = 0;
        gameScreen->playSound(SND_FLYCELL, 400, 100, 400, 100);
    }
    if (timeLeft > 0) timeLeft -= dt;
    // Warns in the last 15 s whenever the clock is within 20 ms past a whole second; at 9010 ms
    // left, 9010 % 1000 = 10, so it warns.
    if (timeLeft > 0 && timeLeft < 15000 && timeLeft % 1000 < 20) {
        gameScreen->playSound(SND_WARNING, 400, 100, 400, 100);
        gameScreen->flashTimeBar();
    }
    if (timeLeft > 0 && timeLeft < 16000 && timeLeft % 1000 < 20) gameScreen->offerTutorial(274, 550, 1);

    // Dead gifts are skipped until their cell frees them.
    for (Gift* g = giftList; g; g = g->next)
        if (!g->dead) updateGift(*g, dt);

    if (!busy) {
        const int matched = detectMatches();
        // A match makes the swap stick; with no match, the pending swap is undone.
        if (matched) {
            busy = true;
            swapOrigin = -1;
        } else if (hoverCell != -1) {
            Gift* g = cells[hoverCell].gift;
            if (g && g->state == GIFT_IDLE) g->hovered = true;
        }
        if (swapOrigin != -1 && !matched) swapBack();
    }

    // The win sound plays once, on the first step the win condition holds, even before the board
    // comes to rest.
    if (!winSignalled && winConditionHolds()) {
        winSignalled = true;
        gameScreen->stopMusic();
        gameScreen->playSound(SND_DONE, 10, 10, 10, 10);
    }

    // Busy phase: the cells finish their animations, and the board rests only once no cell reports
    // busy.
    if (busy) {
        idleTime = 0;
        int any = 0;
        for (int i = 0; i < cellCount; ++i) any |= cells[i].update(dt) == StepResult::Busy;
        busy = any;
        // changed is cleared after every cell has seen it, so each change asks for a refill only
        // once.
        for (int i = 0; i < cellCount; ++i) cells[i].changed = false;
        // Each cascade wave that cleared cells is scored once, and waveIndex counts the waves of
        // this chain.
        if (cascadePending && waveCells != 0) {
            gameScreen->awardWave(*this);
            waveCells = 0;
            ++waveIndex;
        }
        return busy ? StepResult::Busy : StepResult::Idle;
    }
    // Once the board comes to rest after clearing, it refills and goes busy again; puzzle mode
    // neither extends the chain nor calls moveGuarantee.
    if (cascadePending) {
        refillAll();
        busy = true;
        cascadePending = false;
        if (mode != MODE_PUZZLE) {
            gameScreen->addChain(1);
            moveGuarantee();
        }
        return StepResult::Busy;
    }
    // Fully at rest: the chain and wave counters start over.
    waveIndex = 0;
    waveCells = 0;
    gameScreen->resetChain();
    // In quest mode, running out of time at rest fails the level before any idle rule runs.
    if (mode == MODE_QUEST && timeLeft <= 0) {
        gameScreen->setFailed();
        return StepResult::Idle;
    }
    bool stop = false;
    idleRules(dt, stop);
    if (stop) return StepResult::Idle;
    if (winConditionHolds()) gameScreen->setLevelComplete();
    return StepResult::Idle;
}

void Board::idleRules(int dt, bool& stop) {
    const Move move = findMove();
    if (move.found()) {
        // The tutorial points near the lower-indexed cell of the move; if the owner takes it, this
        // step ends there.
        const Cell& c = cells[move.first < move.second ? move.first : move.second];
        if (gameScreen->offerTutorial(c.x + 20, c.y + 20, 0)) {
            stop = true;
            return;
        }
        idleTime += dt;
        // After 10 s without a move, both gifts of a move blink as a hint, unless the move touches
        // the picked gift.
        if (idleTime > 10000 && move.first != selectedCell && move.second != selectedCell) {
            // A cube move may name an empty or inactive cell: only the gifts present blink.
            struct {
                Gift* g;
                int phase;
            } hinted[2] = {{cells[move.first].gift, 1}, {cells[move.second].gift, 0}};
            for (const auto& h : hinted) {
                if (!h.g) continue;
                h.g->hintState = 1;
                h.g->hintPhase = h.phase;
                setAnimated(*h.g, 1);
            }
            gameScreen->playSound(SND_HELP, 100, 100, 100, 100);
            idleTime = 0;
        }
        return;
    }
    // In puzzle mode, gifts left with no move open the no-moves screen; the step stops even if the
    // owner does not open it.
    if (giftList && mode == MODE_PUZZLE && !noMovesScreen) {
        if (gameScreen->openNoMovesScreen()) noMovesScreen = true;
        stop = true;
    }
}

// ---------------------------------------------------------------- matching

int Board::scanRuns(int remove, bool skipBusyLines) {
    // A run of three or more counts as one match however long it is; remove nonzero deletes the
    // gifts at once instead of letting them die.
    int matches = 0;
    // Columns left to right, then rows top to bottom.
    for (int pass = 0; pass < 2; ++pass) {
        const int lines = pass == 0 ? width : height;
        const int length = pass == 0 ? height : width;
        const int step = pass == 0 ? width : 1;
        for (int line = 0; line < lines; ++line) {
            const int first = pass == 0 ? line : line * width;
            // A line holding a busy cell that did not change this step, such as a gift still
            // moving, is not scanned until it settles.
            if (skipBusyLines) {
                bool skip = false;
                for (int j = 0; j < length && !skip; ++j) {
                    const Cell& c = cells[first + j * step];
                    skip = c.busy && !c.changed;
                }
                if (skip) continue;
            }
            int kind = kKindNone, run = 0;
            for (int j = 0; j < length; ++j) {
                const int i = first + j * step;
                const int k = kindAt(i);
                if (k == kKindNone) {
                    kind = kKindNone;
                    run = 0;
                    continue;
                }
                if (k != kind) {
                    kind = k;
                    run = 1;
                    continue;
                }
                ++run;
                // For A A A A B, the third A matches cells 0, 1 and 2 and the fourth adds cell 3;
                // a cell in both a row run and a column run is matched twice.
                if (run == 3) {
                    ++matches;
                    matchCell(i - 2 * step, remove);
                    matchCell(i - step, remove);
                }
                if (run >= 3) matchCell(i, remove);
            }
        }
    }
    return matches;
}

int Board::scanSquares() {
    int matches = 0;
    // Overlapping 2 x 2 squares each count: a 2 x 3 block of one kind is two matches.
    for (int r = 0; r + 1 < height; ++r)
        for (int q = 0; q + 1 < width; ++q) {
            const int i = r * width + q;
            const int k = kindAt(i);
            if (k == kKindNone || kindAt(i + 1) != k || kindAt(i + width) != k || kindAt(i + width + 1) != k)
                continue;
            ++matches;
            matchCell(i, 0);
            matchCell(i + 1, 0);
            matchCell(i + width, 0);
            matchCell(i + width + 1, 0);
        }
    return matches;
}

int Board::detectMatches() {
    const int matches = mode == MODE_CUBE ? scanSquares() : scanRuns(0, true);
    // Any match sets up the refill that follows once the cells come to rest.
    if (matches) cascadePending = true;
    return matches;
}

// Takes one layer (or the bonus) off a cell cleared by a match or the wand.
void Board::takeLayer(Cell& c, bool glowToo) {
    // rx and ry give the cell's position relative to the grid origin.
    const int cx = c.centreX(), cy = c.centreY();
    const int rx = c.x - originX, ry = c.y - originY;
    switch (c.layer) {
    case LAYER_SCORE:
        // A score bonus takes 3 off remainingLayers and a wand bonus 4; a single or double layer
        // takes 1, a double becoming a single.
        remainingLayers -= 3;
        c.layer = 0;
        gameScreen->flyCell(cx, cy, 2, rx, ry);
        gameScreen->playSound(SND_BONUS_SCORE, 10, 10, 10, 10);
        gameScreen->burst(cx, cy);
        if (glowToo) gameScreen->glow(cx, cy, 0);
        break;
    case LAYER_WAND:
        remainingLayers -= 4;
        c.layer = 0;
        gameScreen->flyCell(cx, cy, 3, rx, ry);
        gameScreen->playSound(SND_BONUS_WAND, 10, 10, 10, 10);
        gameScreen->changeWands(1);
        if (glowToo) gameScreen->glow(cx, cy, 1);
        break;
    case LAYER_SINGLE:
    case LAYER_DOUBLE:
        --c.layer;
        --remainingLayers;
        gameScreen->flyCell(cx, cy, c.layer, rx, ry);
        ++layersBroken;
        break;
    // A cell with no layer or bonus is not redrawn.
    default: return;
    }
    gameScreen->redrawCell(c.index);
}

void Board::matchCell(int cell, int remove) {
    Cell& c = cells[cell];
    Gift* g = c.gift;
    if (!g) return;
    // With remove set, the gift is freed at once and the cell emptied, with no effects and no
    // score.
    if (remove) {
        removeGift(g);
        c.gift = nullptr;
        return;
    }
    const int cx = c.centreX(), cy = c.centreY();
    if (g->state == GIFT_IDLE) {
        // A locked gift loses one lock instead of dying, and its cell is marked changed so a
        // refill follows.
        if (g->lock > 0) {
            --g->lock;
            staticDirty = true;
            c.changed = c.busy = true;
            ++waveCells;
            gameScreen->addChain(1);
            gameScreen->playSound(SND_BLOCK, 100, 100, 100, 100);
            gameScreen->chunks(cx, cy, g->lock);
            gameScreen->splash(cx, cy, 7);
            return;
        }
        int code = EVENT_PLAIN;
        // A bad gift cleared by the player's own match (wave 0) adds a layer to its cell, up to 2,
        // and scores nothing; cleared in a later cascade wave, it scores as a bad cascade.
        if (g->kind == kKindBad) {
            if (waveIndex != 0) {
                gameScreen->playSound(SND_BADREMOVE, 100, 100, 100, 100);
                code = EVENT_BAD_CASCADE;
            } else {
                gameScreen->playSound(SND_BAD, 100, 100, 100, 100);
                if (c.layer < 2) {
                    ++c.layer;
                    ++remainingLayers;
                    code = EVENT_NONE;
                }
            }
        } else {
            const int layer = c.layer;
            takeLayer(c, true);
            // The layer as it was before takeLayer decides the score code.
            if (layer == LAYER_SCORE || layer == LAYER_WAND)
                code = EVENT_BONUS_CELL;
            else if (layer == LAYER_SINGLE || layer == LAYER_DOUBLE)
                code = EVENT_LAYER;
        }
        ++waveCells;
        // The event packs the cell with its code: cell 37 clearing a layer gives 1037. Puzzle mode
        // pushes no score events.
        if (mode != MODE_PUZZLE && code != EVENT_NONE) gameScreen->pushScoreEvent(cell + 1000 * code);
    }
    // Keeps a running mean of clear positions per kind, packed as X + 1000 * Y, so X must stay
    // below 1000; for the kind's first clear n is 1, so it takes the clear's position outright.
    if (g->kind >= 0 && g->kind < kOrdinaryKinds) {
        const int n = ++kindCount[g->kind];
        const int v = kindCentre[g->kind];
        int X = v % 1000, Y = v / 1000;
        // Continuing from a first clear at (300, 200), a second at (340, 240) with n = 2 gives X =
        // 320 and Y = 220, stored as 220320; the division truncates.
        X += (cx - X) / n;
        Y += (cy - Y) / n;
        kindCentre[g->kind] = X + 1000 * Y;
    }
    // A gift that was not idle still dies here, but without lock, layer or score handling.
    g->state = GIFT_DYING;
    g->animated = true;
    staticDirty = true;
    gameScreen->splash(cx, cy, g->kind);
    c.changed = c.busy = true;
}

// ---------------------------------------------------------------- specials

void Board::useWand(int k) {
    Cell& c = cells[k];
    // The caller has already checked that the gift is movable; the wand needs no match.
    c.gift->state = GIFT_DYING;
    c.busy = c.changed = true;
    gameScreen->playSound(SND_MAGIC, 10, 10, 10, 10);
    // takeLayer is called without glow, unlike a match.
    takeLayer(c, false);
    gameScreen->addChain(-1);
    busy = true;
    // A refill follows once the gift is gone.
    cascadePending = true;
    gameScreen->changeWands(-1);
    gameScreen->endMagicMode();
}

void Board::radugaTakeColour(int k, int s) {
    radugaArmed = false;
    // The raduga only colours from an adjacent gift that is not itself a raduga; otherwise it just
    // disarms.
    if (k == s || !areAdjacent(k, s)) return;
    Gift* target = cells[k].gift;
    Gift* raduga = cells[s].gift;
    if (!target || !raduga || target->special == SPECIAL_RADUGA) return;
    // The raduga becomes a plain gift of its neighbour's kind, reborn from size 0 over 300 ms.
    raduga->kind = target->kind;
    raduga->special = SPECIAL_NONE;
    raduga->state = GIFT_BORN;
    raduga->timer = 0;
    raduga->w = raduga->h = 0;
    cells[s].busy = true;
    busy = true;
    gameScreen->playSound(SND_RADUGA, 100, 100, 100, 100);
}

void Board::teleport(int s, int k) {
    teleportArmed = false;
    if (s == k || s < 0 || k < 0 || s >= cellCount || k >= cellCount) return;
    Gift* other = cells[k].gift;
    Gift* tele = cells[s].gift;
    // A locked or empty target cancels the teleport, which is disarmed anyway.
    if (!other || other->lock || !tele) return;
    tele->special = SPECIAL_NONE;
    cascadePending = true;
    tele->state = GIFT_TELEPORTING;
    // The cells swap gifts at once; each gift shrinks and reappears at the other's cell, whose
    // index it holds in target.
    tele->target = static_cast<float>(k);
    other->state = GIFT_TELEPORTING;
    other->target = static_cast<float>(s);
    cells[s].gift = other;
    cells[k].gift = tele;
    // Both cells go busy, and the pending cascade scans the new layout once they settle.
    cells[s].busy = cells[k].busy = true;
    gameScreen->playSound(SND_TELEPORT, 100, 100, 100, 100);
    busy = true;
}
