/*
 * Builds a benchmark scene of the game screen in the middle of a quest-level cascade with 500
 * particles, and measures presenting its frames. Stage, kept as one static instance, sets the data
 * roots, opens the game screen and starts quest level 8 from a fixed seed.
 * setUpCascade500Particles restarts that level, plays swaps until enough gifts move, then fills
 * the particles. PresentedFrame keeps a previous picture and converts a new draw's changed rows to
 * a 32-bit surface; FrameCopy is a plain memory copy of one frame.
 */
#include "bench/cascade_scene.h"

#include <cstdlib>
#include <cstring>

#include "bench/scratch_home.h"
#include "board/autoplay.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "core/gamerandom.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace bench {
namespace {

constexpr int kParticles = 500;
constexpr int kQuestLevel = 8;
// Written into the game generator before every start of the quest level, so repeated set-ups begin
// from the same random state.
constexpr uint32_t kLevelSeed = 11;
// A cascade frame draws at least this many gifts on the move.
constexpr int kMovingGifts = 8;

int movingGifts(const Board& board) {
    int n = 0;
    // Counts every gift in the board's list whose state is anything other than GIFT_IDLE.
    for (const Gift* g = board.giftList; g; g = g->next) n += g->state != GIFT_IDLE ? 1 : 0;
    return n;
}

// The computer player's swaps, stepped until a fall is under way with gifts dying, falling and
// growing at once.
bool startCascade(Stage& st) {
    st.playUntilRunning();
    Board& board = st.game->board;
    // Up to 20 swaps: each waits up to 200 steps for the board to settle, asks the computer player
    // for a move, then steps up to 60 times looking for kMovingGifts moving gifts; no move left,
    // or all attempts used, gives false.
    for (int attempt = 0; attempt < 20; ++attempt) {
        for (int n = 0; n < 200 && board.busy; ++n) st.step(1);
        const Move move = AutoPlayer(board).chooseMove();
        if (!move.found()) return false;
        board.startSwap(move.first, move.second);
        for (int n = 0; n < 60; ++n) {
            st.step(1);
            if (movingGifts(board) >= kMovingGifts) return true;
        }
    }
    return false;
}

// 500 particles over the screen with the game's own spark pictures, lit and drifting.
void fillEffects(ParticleSystem& effects) {
    effects.clear();
    // Seeded here so every call lays out the same particles.
    gameRandom().state = 7;
    for (int i = 0; i < kParticles; ++i) {
        auto* p = new Particle();
        p->sprite = effects.sparks[i % 8];
        // Sprites cycle through the first eight sparks; every fifth particle (i % 5 == 4) is not
        // additive.
        p->additive = i % 5 != 4 ? 1 : 0;
        p->x = static_cast<float>(gameRandom().below(780));
        p->y = static_cast<float>(gameRandom().below(580));
        p->lifetime = 1000 + gameRandom().below(1000);
        p->age = gameRandom().below(900);
        effects.add(p);
    }
}

constexpr size_t kFramePixels = static_cast<size_t>(kFrameWidth) * kFrameHeight;

std::vector<uint16_t> backPixels() {
    const Surface& back = *BackBuffer->lpSurface;
    return std::vector<uint16_t>(back.memory.get(), back.memory.get() + kFramePixels);
}

} // namespace

Stage::Stage(const char* fallbackRoot) {
    const char* data = std::getenv("GIFTFALL_DATA");
    gamepath::setRoots(data && *data ? data : fallbackRoot, benchScratchHome());
    // Cached paths and the loaded INI file are dropped so every later lookup uses the new roots.
    gamepath::forgetCache();
    iniRelease();
    // Without the menu file or the level 8 map the constructor stops here, before opening any
    // screen, and never assigns ready.
    if (!fileExists("data\\menu\\game.ini") || !fileExists("data\\LEVELS\\QUEST\\level8.map")) return;
    initTrigTables();
    if (!BackBuffer) setDisplayMode(kFrameWidth, kFrameHeight, 16, 0, &window);
    // No player: nothing is saved.
    currentPlayer() = CurrentPlayer{};
    manager = std::make_unique<ScreenManager>();
    startParticleSystem();
    registerGameScreen();
    game = gameScreen();
    manager->open("game", 1);
    // ready is true only when the game screen exists and the quest level started.
    ready = game && restartLevel();
}

bool Stage::restartLevel() {
    gameRandom().state = kLevelSeed;
    return game->startQuest(kQuestLevel);
}

void Stage::playUntilRunning() {
    // Up to 500 updates of 20 ms until the board runs, closing any modal screen other than the
    // game; afterwards every tutorial is marked shown so none opens while measuring.
    for (int n = 0; n < 500 && !game->boardRunning(); ++n) {
        manager->update(20);
        Dialog* screen = manager->current();
        if (screen && screen != game) screen->closeModal();
    }
    for (bool& shown : game->tutorialShown) shown = true;
}

void Stage::step(int n) {
    for (int i = 0; i < n; ++i) manager->update(20);
}

Stage& stage(const char* fallbackRoot) {
    static Stage s(fallbackRoot);
    return s;
}

bool setUpCascade500Particles(Stage& st) {
    // The particles are filled only after the cascade is under way, so they share the frame with
    // the moving gifts.
    if (!st.restartLevel() || !startCascade(st)) return false;
    fillEffects(*currentParticleSystem());
    st.game->showCombo(1);
    return true;
}

PresentedFrame::PresentedFrame(Stage& st, Before before)
    : stage_(st), surface_(kFramePixels),
      tables_(platform::makePixelTables({0xFF0000, 0x00FF00, 0x0000FF, 0})) {
    st.game->draw(0, 0, BackBuffer);
    shown_ = backPixels();
    // StepsEarlier keeps a frame that really comes earlier, stepping up to 50 times until the
    // picture changes; otherwise the held picture is every pixel inverted, so it differs from the
    // next draw everywhere.
    if (before == Before::StepsEarlier) {
        // Stepped until the picture changes: the glow moves on every few steps.
        for (int n = 0; n < 50 && backPixels() == shown_; ++n) {
            st.step(1);
            st.game->draw(0, 0, BackBuffer);
        }
    } else {
        for (uint16_t& p : shown_) p = static_cast<uint16_t>(~p);
    }
}

void PresentedFrame::showBefore() {
    // Loads the held picture as the previous frame that the next drawAndPresent compares against.
    last_.replace(shown_.data(), kFrameWidth, kFrameHeight, kFrameWidth * 2);
}

int PresentedFrame::drawAndPresent() {
    stage_.game->draw(0, 0, BackBuffer);
    const Surface& back = *BackBuffer->lpSurface;
    // When replace reports false nothing is scaled and the result is 0; otherwise the result is
    // the height scalePicture returns for the rows between changedTop and changedBottom, written
    // as 4-byte pixels into surface_.
    if (!last_.replace(back.memory.get(), kFrameWidth, kFrameHeight, back.pitch)) return 0;
    return platform::scalePicture(last_.pixels().data(), kFrameWidth, kFrameHeight, kFrameWidth,
                                  reinterpret_cast<uint8_t*>(surface_.data()), kFrameWidth * 4, 4,
                                  {0, 0, kFrameWidth, kFrameHeight}, tables_, platform::Scaling::Sharp,
                                  last_.changedTop(), last_.changedBottom())
        .h;
}

// Both buffers hold one whole frame; the source is filled with 0x1234.
FrameCopy::FrameCopy() : from_(kFramePixels, 0x1234), to_(kFramePixels) {}

void FrameCopy::copy() { std::memcpy(to_.data(), from_.data(), to_.size() * sizeof to_[0]); }

} // namespace bench
