// The high-score table: ten rows that follow the panel as it slides, each reading its entry's
// place, name ("Empty" for unfilled ones, cut before its score when too wide) and score in the
// table's order.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "gui/widgets.h"
#include "render/font.h"
#include "screens/highscores.h"
#include "screens_fixture.h"

namespace {

using HighScores = ScreensTest;

// Pixels where the full drawing differs from the panel alone.
int tableInk(HighScoresScreen* screen, int left, int top, int right, int bottom) {
    Sprite* full = createSprite(800, 600, "");
    Sprite* panel = createSprite(800, 600, "");
    screen->draw(0, 0, full);
    screen->SlidingPanel::draw(0, 0, panel);
    full->lock();
    panel->lock();
    int n = 0;
    for (int y = std::max(0, top); y < std::min(600, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(800, right); ++x)
            n += full->pixels[y * full->pitch / 2 + x] != panel->pixels[y * panel->pitch / 2 + x];
    releaseSprite(full);
    releaseSprite(panel);
    return n;
}

TEST_F(HighScores, TheTableFollowsThePanel) {
    std::strcpy(highScores()[0].name, "Holly");
    highScores()[0].score = 98765;
    manager->open("mainmenu", 1);
    auto* screen = dynamic_cast<HighScoresScreen*>(manager->openModal("highscores"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->offset, 650.0f);
    // At 650 pixels the table lies right of the screen.
    EXPECT_EQ(tableInk(screen, 0, 0, 800, 600), 0);

    steps(21);
    ASSERT_EQ(screen->offset, 0.0f);
    const int x = screen->x, y = screen->y;
    for (int row = 0; row < kHighscoreCount; ++row) {
        const int rowY = y + HighScoresScreen::kFirstRowY + HighScoresScreen::kRowHeight * row;
        SCOPED_TRACE(row);
        EXPECT_GT(tableInk(screen, x + 80, rowY - 10, x + 118, rowY + 10), 0) << "the place";
        EXPECT_GT(tableInk(screen, x + 120, rowY - 10, x + 200, rowY + 10), 0) << "the name or Empty";
        EXPECT_GT(tableInk(screen, x + 300, rowY - 10, x + 360, rowY + 10), 0) << "the score";
        EXPECT_EQ(tableInk(screen, x + 362, rowY - 10, x + 420, rowY + 10), 0) << "right-aligned at 360";
    }

    // Half way, the table has moved with the panel.
    screen->offset = 200.0f;
    const int rowY = y + HighScoresScreen::kFirstRowY;
    EXPECT_EQ(tableInk(screen, x + 80, rowY - 10, x + 118, rowY + 10), 0);
    EXPECT_GT(tableInk(screen, x + 280, rowY - 10, x + 318, rowY + 10), 0);

    clickOn("ok");
    EXPECT_EQ(screen->direction, 1);
}

TEST_F(HighScores, TheRowsShowTheTablesNamesAndScoresInOrder) {
    const struct {
        const char* name;
        int32_t score;
    } table[kHighscoreCount] = {{"Holly", 98765}, {"Bert", 51200}, {"Cleo", 40000}, {"Dmitri", 12345},
                                {"Eve", 9000},    {"Finn", 808},   {"Gus", -77},    {"", 0},
                                {"", 0},          {"", 0}};
    // What each row must read: place, name (or "Empty"), score without separators.
    const char* const shown[kHighscoreCount][3] = {
        {"1.", "Holly", "98765"}, {"2.", "Bert", "51200"}, {"3.", "Cleo", "40000"}, {"4.", "Dmitri", "12345"},
        {"5.", "Eve", "9000"},    {"6.", "Finn", "808"},   {"7.", "Gus", "-77"},    {"8.", "Empty", "0"},
        {"9.", "Empty", "0"},     {"10.", "Empty", "0"}};
    for (int i = 0; i < kHighscoreCount; ++i) {
        std::strcpy(highScores()[i].name, table[i].name);
        highScores()[i].score = table[i].score;
    }
    manager->open("mainmenu", 1);
    auto* screen = dynamic_cast<HighScoresScreen*>(manager->openModal("highscores"));
    ASSERT_NE(screen, nullptr);
    steps(21);
    ASSERT_EQ(screen->offset, 0.0f);

    // The screen against the panel with the expected rows written on it in the static-text
    // font: place left at 90, name left at 120, score right at 360, centred on the row.
    std::unique_ptr<Sprite, void (*)(Sprite*)> drawn(createSprite(800, 600, ""), releaseSprite);
    std::unique_ptr<Sprite, void (*)(Sprite*)> expected(createSprite(800, 600, ""), releaseSprite);
    screen->draw(0, 0, drawn.get());
    screen->SlidingPanel::draw(0, 0, expected.get());
    Font* font = loadFont(STATIC_FONT);
    const int x = screen->x, y = screen->y;
    for (int row = 0; row < kHighscoreCount; ++row) {
        const int rowY = y + 90 + 34 * row;
        drawText(expected.get(), font, x + 90, rowY, shown[row][0], 0, -1, 0);
        drawText(expected.get(), font, x + 120, rowY, shown[row][1], 0, -1, 0);
        drawText(expected.get(), font, x + 360, rowY, shown[row][2], 0, 1, 0);
    }
    drawn->lock();
    expected->lock();
    for (int row = 0; row < kHighscoreCount; ++row) {
        const int rowY = y + 90 + 34 * row;
        int wrong = 0;
        for (int py = rowY - 17; py < rowY + 17; ++py)
            for (int px = 0; px < 800; ++px)
                wrong += drawn->pixels[py * drawn->pitch / 2 + px] !=
                         expected->pixels[py * expected->pitch / 2 + px];
        EXPECT_EQ(wrong, 0) << "row " << row + 1 << " reads other than " << shown[row][0] << " "
                            << shown[row][1] << " " << shown[row][2];
    }
}

// However wide a name's letters, it ends left of its score; a name that fits is shown whole.
TEST_F(HighScores, ALongNameIsCutBeforeItsScore) {
    manager->open("mainmenu", 1);
    auto* screen = dynamic_cast<HighScoresScreen*>(manager->openModal("highscores"));
    ASSERT_NE(screen, nullptr);
    steps(21);
    ASSERT_EQ(screen->offset, 0.0f);
    Font* font = loadFont(STATIC_FONT);
    ASSERT_GT(font->textWidth("W"), 0);
    highScores()[0].score = 2000000000;
    const int scoreLeft = screen->x + HighScoresScreen::kScoreRightX - font->textWidth("2000000000");
    const int rowY = screen->y + HighScoresScreen::kFirstRowY;
    for (const char* name : {"WWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMM", "Ivy"}) {
        SCOPED_TRACE(name);
        std::strcpy(highScores()[0].name, name);
        // The name's ink alone: the row drawn with it, against the row drawn with a blank.
        Sprite* withName = createSprite(800, 600, "");
        screen->draw(0, 0, withName);
        std::strcpy(highScores()[0].name, " ");
        Sprite* blank = createSprite(800, 600, "");
        screen->draw(0, 0, blank);
        withName->lock();
        blank->lock();
        int rightmost = 0;
        for (int y = rowY - 12; y < rowY + 12; ++y)
            for (int x = 0; x < 800; ++x)
                if (withName->pixels[y * withName->pitch / 2 + x] != blank->pixels[y * blank->pitch / 2 + x])
                    rightmost = std::max(rightmost, x);
        releaseSprite(withName);
        releaseSprite(blank);
        EXPECT_GT(rightmost, screen->x + HighScoresScreen::kNameX) << "the name shows";
        EXPECT_LT(rightmost, scoreLeft) << "and stops before the score";
    }
    EXPECT_EQ(HighScoresScreen::fittedName(font, "Ivy", 1000), "Ivy");
}

// An unfilled row says so in the game's language.
class HighScoresEmptyRow : public ScreensTest, public ::testing::WithParamInterface<Language> {};

TEST_P(HighScoresEmptyRow, SaysEmptyInTheGamesLanguage) {
    const std::map<Language, std::string> words = {{Language::English, "Empty"},
                                                   {Language::German, "Leer"},
                                                   {Language::French, "Vide"},
                                                   {Language::Spanish, "Vac\xED"
                                                                       "o"}};
    setLanguage(GetParam());
    manager->open("mainmenu", 1);
    auto* screen = dynamic_cast<HighScoresScreen*>(manager->openModal("highscores"));
    ASSERT_NE(screen, nullptr);
    steps(21);
    ASSERT_EQ(screen->offset, 0.0f);
    const std::string& word = words.at(GetParam());
    EXPECT_EQ(std::string(screen->emptyText), word);

    // The name column holds exactly that word, drawn where the name goes.
    Sprite* full = createSprite(800, 600, "");
    Sprite* expected = createSprite(800, 600, "");
    screen->draw(0, 0, full);
    screen->SlidingPanel::draw(0, 0, expected);
    const int rowY = screen->y + HighScoresScreen::kFirstRowY;
    drawText(expected, loadFont(STATIC_FONT), screen->x + HighScoresScreen::kNameX, rowY, word.c_str(), 0, -1,
             0);
    int differing = 0;
    for (int y = rowY - 12; y < rowY + 12; ++y)
        for (int x = screen->x + HighScoresScreen::kNameX - 2; x < screen->x + 290; ++x)
            differing += pixelAt(full, x, y) != pixelAt(expected, x, y);
    EXPECT_EQ(differing, 0);
    releaseSprite(full);
    releaseSprite(expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, HighScoresEmptyRow,
                         ::testing::Values(Language::English, Language::German, Language::French,
                                           Language::Spanish),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(languageCode(info.param));
                         });

} // namespace
