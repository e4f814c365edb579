// The screens' titles in every language: each is its layout's translated caption, drawn in the
// title font where the layout puts it. The frames are written to the build folder for a look
// (title_<screen>_<language>.png).
#include <string>

#include "platform/pngwriter.h"
#include "render/font.h"
#include "screens/slidingpanel.h"
#include "screens_fixture.h"

namespace {

constexpr const char* kTitleFont = "DATA\\fonts\\fonttitle.tga";

struct Title {
    const char* screen;
    const char *english, *german, *french, *spanish;
};

// Latin-1, as the text files hold them.
constexpr Title kTitles[] = {
    {"options", "Options", "Optionen", "Options", "Opciones"},
    {"resumemenu", "Paused", "Pause", "Pause", "Pausa"},
    {"profilemenu", "Players", "Spieler", "Joueurs", "Jugadores"},
    {"highscores", "Champions", "Bestenliste", "Champions", "Campeones"},
    {"helpmenu", "Rules", "Regeln", "R\xE8gles", "Reglas"},
    {"winquest", "Hooray", "Hurra", "Hourra", "Hurra"},
    {"winpuzzle", "Bravo", "Bravo", "Bravo", "Bravo"},
};

const char* inLanguage(const Title& t, Language language) {
    switch (language) {
    case Language::German: return t.german;
    case Language::French: return t.french;
    case Language::Spanish: return t.spanish;
    default: return t.english;
    }
}

class Titles : public ScreensTest, public ::testing::WithParamInterface<Language> {};

TEST_P(Titles, EachScreenTitleIsItsTranslatedCaptionInTheTitleFont) {
    setLanguage(GetParam());
    Font* font = loadFont(kTitleFont);
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->cellHeight, 30) << "the title font is larger than the texts'";
    Sprite* frame = createSprite(800, 600, "");
    Sprite* expected = createSprite(800, 600, "");
    for (const Title& t : kTitles) {
        SCOPED_TRACE(t.screen);
        Dialog* screen = manager->open(t.screen, 0);
        ASSERT_NE(screen, nullptr);
        GuiElement* title = screen->find("title");
        ASSERT_NE(title, nullptr);
        const std::string word = inLanguage(t, GetParam());
        EXPECT_EQ(std::string(title->text), word);
        EXPECT_EQ(title->font, font);
        EXPECT_LE(font->textWidth(title->text), title->xs) << "the title fits its box";

        // The title alone, where its box lies: the same pixels as the word in the title font.
        frame->fillRect(0, 0, 800, 600, 0xFF203040);
        expected->fillRect(0, 0, 800, 600, 0xFF203040);
        // (A widget's place is on the screen already: the loader adds the layout's origin.)
        title->draw(0, 0, frame);
        drawText(expected, font, title->x + title->xs / 2, title->y + title->ys / 2, word.c_str(), 0, 0, 0);
        int ink = 0, differing = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                differing += pixelAt(frame, x, y) != pixelAt(expected, x, y);
                ink += pixelAt(frame, x, y) != pixelAt(expected, 0, 0);
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(ink, 40 * static_cast<int>(word.size())) << "the word is drawn";

        // The whole screen at rest, for a person to look at.
        if (auto* panel = dynamic_cast<SlidingPanel*>(screen)) panel->offset = 0.0f;
        frame->fillRect(0, 0, 800, 600, 0xFF000000);
        screen->draw(0, 0, frame);
        frame->lock();
        platform::writePngRgb565(GIFTFALL_BUILD_DIR "/title_" + std::string(t.screen) + "_" +
                                     languageCode(GetParam()) + ".png",
                                 frame->pixels, frame->width, frame->height, frame->pitch);
    }
    releaseSprite(frame);
    releaseSprite(expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, Titles,
                         ::testing::Values(Language::English, Language::German, Language::French,
                                           Language::Spanish),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(languageCode(info.param));
                         });

} // namespace
