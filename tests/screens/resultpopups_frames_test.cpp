// Frames of every result pop-up over the shipped content, written to the build folder for a look
// (popup_*.png) and checked by their pixels: each part drawn where it belongs and nothing else of
// the frozen game touched, every word the code draws inside the screen (and the "no moves" word
// on its plate).
#include <algorithm>
#include <memory>

#include "popup_fixture.h"
#include "render/font.h"

namespace {

struct Box {
    int left, top, right, bottom;
};

class PopupFrames : public PopupTest {
protected:
    // The frame as the player sees it, also written to the build folder.
    Sprite* shot(const std::string& name) {
        Sprite* f = frame();
        writePng(f, "popup_" + name + ".png");
        return f;
    }
    // Pixels of the frame that differ from the frozen picture beneath the pop-up, in a box.
    int changed(Sprite* shot, const Box& b) {
        Sprite* beneath = manager->current()->background;
        return beneath ? differing(shot, beneath, b.left, b.top, b.right, b.bottom) : -1;
    }
    static int area(const Box& b) { return (b.right - b.left) * (b.bottom - b.top); }
    static void expectOnScreen(const Box& b, const char* what) {
        EXPECT_GE(b.left, 0) << what;
        EXPECT_GE(b.top, 0) << what;
        EXPECT_LE(b.right, 800) << what;
        EXPECT_LE(b.bottom, 600) << what;
    }
    // Where a word picture stands drawn at its full size, its middle on a point.
    static Box centred(const Sprite* word, int cx, int cy) {
        return {cx - word->width / 2, cy - word->height / 2, cx - word->width / 2 + word->width,
                cy - word->height / 2 + word->height};
    }
    // The popping title at full size: from its first letter's left edge to its last letter's right.
    static Box titleBox(const WordEffect& title) {
        Box b{800, 600, 0, 0};
        for (int i = 0; i < title.letterCount; ++i) {
            const WordEffect::Letter& l = title.letters[i];
            if (!l.picture) continue;
            b.left = std::min(b.left, l.x);
            b.right = std::max(b.right, l.x + l.picture->width);
            b.top = std::min(b.top, l.y - l.picture->height / 2);
            b.bottom = std::max(b.bottom, l.y + l.picture->height / 2);
        }
        return b;
    }
    // The box of the dialog's widgets drawn at rest.
    static Box widgetsBox(Dialog* d) {
        Box b{800, 600, 0, 0};
        for (GuiElement* w = d->firstChild; w; w = w->next) {
            if (!w->visible) continue;
            b.left = std::min(b.left, w->x);
            b.top = std::min(b.top, w->y);
            b.right = std::max(b.right, w->x + w->xs);
            b.bottom = std::max(b.bottom, w->y + w->ys);
        }
        return b;
    }
};

TEST_F(PopupFrames, LevelCompleteTitleCountingFlyingNumberAndPanel) {
    questLevelEndedBy(2, "zimbrot");
    game->board.timeLeft = 30000;
    ASSERT_TRUE(until("levelcomplete"));
    auto* lc = dynamic_cast<LevelComplete*>(manager->current());
    ASSERT_TRUE(lc);
    const Box title = titleBox(lc->title);
    expectOnScreen(title, "the title");
    const Box above{0, 0, 800, title.top - 40};

    step(60); // every letter up
    Sprite* f = shot("levelcomplete_title");
    EXPECT_GT(changed(f, title), area(title) / 4) << "the title is drawn";
    EXPECT_EQ(changed(f, above), 0);

    ASSERT_TRUE(stepUntil("the bonus to count", [&] { return lc->counting; }));
    ASSERT_TRUE(stepUntil("1250 of the bonus counted", [&] { return lc->counted >= 1250; }));
    f = shot("levelcomplete_counting");
    const Box word = centred(lc->bonusWord.get(), LevelComplete::kWordX, LevelComplete::kWordY);
    expectOnScreen(word, "the bonus word");
    const Box digits{LevelComplete::digitsLeft(1250), LevelComplete::kDigitsTop, LevelComplete::kDigitsRight,
                     LevelComplete::kDigitsTop + lc->digits[0]->height};
    EXPECT_GT(changed(f, word), area(word) / 4) << "the bonus word is drawn";
    EXPECT_GT(changed(f, digits), area(digits) / 6) << "the digits are drawn";
    EXPECT_EQ(changed(f, {0, 0, 800, word.top}), 0);
    EXPECT_EQ(changed(f, {0, digits.bottom, 800, game->timeBarWidget()->y}), 0);
    GuiProgress* bar = game->timeBarWidget();
    const Box barBox{bar->x, bar->y, bar->x + bar->xs, bar->y + bar->ys};
    EXPECT_GT(changed(f, barBox), 0) << "the time bar drains";

    ASSERT_TRUE(stepUntil("the number to fly", [&] { return lc->numberFlying; }));
    step(10);
    f = shot("levelcomplete_flying");
    const int numberTop = static_cast<int>(lc->numberY) - 40;
    EXPECT_GT(changed(f, {0, numberTop, 800, numberTop + 80}), 0) << "the number falls";

    ASSERT_TRUE(stepUntil("the panel at rest", [&] { return lc->panelActive && lc->panelY == 0; }));
    step(5);
    f = shot("levelcomplete_panel");
    const Box panel = widgetsBox(lc);
    expectOnScreen(panel, "the panel");
    EXPECT_GT(changed(f, panel), area(panel) * 3 / 4) << "the panel covers its box";
    // The frozen game beneath shows the new score now; only the panel and the empty bar differ.
    EXPECT_EQ(changed(f, {0, 0, 800, panel.top}), 0);
    EXPECT_EQ(changed(f, {0, panel.bottom, 800, bar->y}), 0);
    EXPECT_EQ(changed(f, {0, panel.top, panel.left, panel.bottom}), 0);
}

TEST_F(PopupFrames, TimeUpAndGameOverWordThenPanel) {
    for (const char* code : {"pobx", "trocandy"}) {
        SCOPED_TRACE(code);
        questLevelEndedBy(3, code);
        const std::string screen = std::string(code) == "pobx" ? "timeup" : "gameover";
        ASSERT_TRUE(until(screen.c_str()));
        auto* tu = dynamic_cast<TimeUpPopup*>(manager->current());
        ASSERT_TRUE(tu);
        ASSERT_TRUE(stepUntil("the word at full width", [&] { return tu->wordWidth >= tu->word->width; }));
        Sprite* f = shot(screen + "_word");
        const Box word = centred(tu->word.get(), TimeUpPopup::kWordX, TimeUpPopup::kWordY);
        expectOnScreen(word, "the word");
        EXPECT_GT(changed(f, word), area(word) / 4);
        EXPECT_EQ(changed(f, {0, 0, 800, word.top}), 0);
        EXPECT_EQ(changed(f, {0, word.bottom, 800, 600}), 0);

        ASSERT_TRUE(stepUntil("the panel down", [&] { return tu->asking && tu->panelY >= 0; }));
        f = shot(screen + "_panel");
        const Box panel = widgetsBox(tu);
        expectOnScreen(panel, "the panel");
        EXPECT_GT(changed(f, panel), area(panel) * 3 / 4);
        EXPECT_EQ(changed(f, {0, 0, 800, panel.top}), 0);
        EXPECT_EQ(changed(f, {0, panel.bottom, 800, 600}), 0);
    }
}

TEST_F(PopupFrames, PuzzleSolvedTitleAndPrompt) {
    PuzzleSolved* ps = puzzleSolvedAt(1);
    ASSERT_TRUE(ps);
    step(80);
    Sprite* f = shot("puzzlesolved");
    const Box title = titleBox(ps->title);
    expectOnScreen(title, "the title");
    EXPECT_GT(changed(f, title), area(title) / 4);
    Font* dark = loadFont("DATA\\fonts\\font_dark.tga");
    const int width = dark->textWidth(ps->prompt);
    const Box prompt{PuzzleSolved::kPromptX - width / 2, PuzzleSolved::kPromptY - 12,
                     PuzzleSolved::kPromptX + width / 2, PuzzleSolved::kPromptY + 12};
    expectOnScreen(prompt, "press any key");
    EXPECT_EQ(changed(f, {0, 0, 800, title.top}), 0);
    EXPECT_EQ(changed(f, {0, title.bottom, 800, prompt.top}), 0);
    // "Press any key" whole: against the frame without it, nearly every pixel its glyphs draw alone.
    const int glyphs = inkAlone(
        [&](Sprite* s) {
            drawText(s, dark, PuzzleSolved::kPromptX, PuzzleSolved::kPromptY, ps->prompt, 0, 0, 0);
        },
        prompt.left, prompt.top, prompt.right, prompt.bottom);
    EXPECT_GT(glyphs, area(prompt) / 20) << "press any key is written";
    auto withPrompt = copyOf(f);
    ps->pressAnyKey = false;
    const int shown =
        differing(withPrompt.get(), frame(), prompt.left, prompt.top, prompt.right, prompt.bottom);
    ps->pressAnyKey = true;
    EXPECT_GE(shown, glyphs * 9 / 10) << "press any key is written";
}

TEST_F(PopupFrames, NoMovesStandsOnItsPlateOverTheBoard) {
    open();
    ASSERT_TRUE(game->startPuzzle());
    for (bool& shown : game->tutorialShown) shown = true;
    playUntilRunning();
    run(50);
    std::unique_ptr<Sprite, void (*)(Sprite*)> before(createSprite(800, 600, ""), releaseSprite);
    before->blit(0, 0, frame(), 0, 0);
    ASSERT_TRUE(game->openNoMovesScreen());
    game->board.noMovesScreen = true;
    Sprite* f = frame();
    writePng(f, "popup_nomovespuzzle.png");
    auto* notice = dynamic_cast<NoMovesNotice*>(manager->open("nomovespuzzle", 0));
    ASSERT_TRUE(notice && notice->word);
    GuiElement* plate = notice->find("plate");
    ASSERT_TRUE(plate);
    const Box word = centred(notice->word.get(), NoMovesNotice::kWordX, NoMovesNotice::kWordY);
    EXPECT_GE(word.left, plate->x);
    EXPECT_GE(word.top, plate->y);
    EXPECT_LE(word.right, plate->x + plate->xs);
    EXPECT_LE(word.bottom, plate->y + plate->ys);
    const int inWord = differing(f, before.get(), word.left, word.top, word.right, word.bottom);
    EXPECT_GT(inWord, area(word) / 2);
    EXPECT_EQ(differing(f, before.get(), 0, plate->y + plate->ys, 800, 600), 0) << "below the plate";
    EXPECT_EQ(current(), "game") << "the game stays current";
}

TEST_F(PopupFrames, TheWonGameScreens) {
    for (const char* screen : {"winquest", "winpuzzle"}) {
        SCOPED_TRACE(screen);
        Dialog* d = manager->open(screen, 1);
        ASSERT_TRUE(d);
        step(120); // the confetti has fallen in, "press any key" shows
        Sprite* f = shot(screen);
        GuiElement* back = d->find("back");
        ASSERT_TRUE(back && back->image);
        // Confetti over the picture beside the texts.
        EXPECT_GT(differing(f, back->image, 0, 0, 100, 600) + differing(f, back->image, 700, 0, 800, 600), 0);
        // The title and every text whole, against the frame without it, the confetti gone.
        currentParticleSystem()->clear();
        for (const char* name : {"title", "line0", "line1", "line2", "anykey"}) {
            GuiElement* w = d->find(name);
            ASSERT_TRUE(w) << name;
            expectDrawnWhole(w);
        }
    }
}

} // namespace
