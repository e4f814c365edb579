// The shipped layouts and texts against what the code needs of them: every screen layout loads
// through the game's own dialog loader with the generated pictures, its widgets lie on screen and
// without overlaps, every picture a layout names is drawn by the art generator, captions fit
// their boxes in the game's own fonts; the texts, tutorials and default settings have every key
// the code reads, in Latin-1 with CR LF line ends. (Which widgets each screen looks up, with their
// kind, is checked against the game's own table of them below.)
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "config/language.h"
#include "content/screen_widgets.h"
#include "gui/element.h"
#include "gui/widgets.h"
#include "platform/video.h"
#include "render/font.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace fs = std::filesystem;

namespace {

const std::string kSourceTree = GIFTFALL_SOURCE_DIR "/content/tree";

const char* const kLanguage = "data\\language.ini";

// ---------------------------------------------------------------------------------------------
// Small geometry.

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    bool empty() const { return right <= left || bottom <= top; }
};

Box box(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

bool overlaps(const Box& a, const Box& b) {
    return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

std::string show(const Box& b) {
    std::ostringstream s;
    s << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
    return s.str();
}

const Box kScreen = box(0, 0, 800, 600);

// What lies inside a panel picture's soft shadow and gold frame: nothing may sit on them.
Box insideFrame(const Box& panel) {
    constexpr int frame = 14;
    return {panel.left + frame, panel.top + frame, panel.right - frame, panel.bottom - frame};
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string get(const std::string& file, const std::string& section, const std::string& key) {
    return iniGetString(file.c_str(), section.c_str(), key.c_str());
}

int getInt(const std::string& file, const std::string& section, const std::string& key) {
    return iniGetInt(file.c_str(), section.c_str(), key.c_str());
}

// ---------------------------------------------------------------------------------------------
// The game's fonts, loaded by the game's own font code.

Font* menuFont() { return loadFont(MENU_FONT); }
Font* plainFont() { return loadFont(STATIC_FONT); }
Font* darkFont() { return loadFont("DATA\\fonts\\font_dark.tga"); }
Font* helpFont() { return loadFont("DATA\\fonts\\font_help.tga"); }
Font* comboFont() { return loadFont("DATA\\fonts\\combo.jpg"); }

// A byte the metrics file describes; any other keeps the entry a font without metrics has.
bool hasGlyph(const Font& font, unsigned char c) {
    const GlyphPosition& at = font.glyphPositions[c];
    const GlyphWidth& w = font.glyphWidths[c];
    return at.x != 0 || at.y != static_cast<int16_t>(c * font.height) || w.pre != 0 || w.post != 0 ||
           w.width != static_cast<int8_t>(font.width & 0xFF);
}

// ---------------------------------------------------------------------------------------------
// A layout as the game's dialog loader builds it: widget kinds, absolute boxes, pictures, captions.

struct Widget {
    std::string name, type, caption;
    std::vector<std::string> pictures; // every picture key it names
    Box box;                           // hit area (and drawn area) in screen pixels
    Box drawn;                         // what it paints (a slider's knob reaches past its track)
    bool tabStop = false;
    bool dynamic = false;       // "bnotstatic": redrawn every frame over the static layer
    bool imageLess = false;     // draws only its caption
    int xalign = 0;             // static: text centred (0), ending (>0) or starting (<0) at the centre
    const Font* font = nullptr; // a static's own font (a title); null: the screen's
    std::string prompt;         // a button's caption section, drawn with it
    Box promptBox;
    std::string promptCaption;
};

struct Layout {
    std::string file;
    bool exists = false;
    int x = 0, y = 0;
    std::vector<Widget> widgets;       // in file order
    std::vector<std::string> problems; // entries the loader would skip or lose

    const Widget* find(const std::string& name) const {
        for (const Widget& w : widgets)
            if (lower(w.name) == lower(name)) return &w;
        return nullptr;
    }
};

const char* typeName(std::optional<WidgetKind> kind) {
    if (!kind) return "";
    switch (*kind) {
    case WidgetKind::Static: return "static";
    case WidgetKind::Button: return "button";
    case WidgetKind::CheckBox: return "checkbox";
    case WidgetKind::Progress: return "progress";
    case WidgetKind::Edit: return "edit";
    }
    return "";
}

Widget describe(const GuiElement& e, const std::string& file) {
    Widget w;
    w.name = e.name;
    w.type = typeName(screens_table::kindOf(&e));
    w.caption = e.text;
    for (const char* key : {"path", "path_a", "path_p", "path_d", "leftpath", "rightpath"})
        if (std::string p = get(file, w.name, key); !p.empty()) w.pictures.push_back(p);
    w.box = w.drawn = box(e.x, e.y, e.xs, e.ys);
    w.tabStop = e.tabStop != 0;
    w.dynamic = e.bnotstatic != 0;
    w.xalign = e.xalign;
    w.font = e.font;
    if (const auto* button = dynamic_cast<const GuiButton*>(&e)) {
        w.imageLess = !button->images[0] && !button->images[1];
        if (const GuiButton* prompt = button->prompt) {
            w.prompt = prompt->name;
            w.promptBox = box(prompt->x, prompt->y, prompt->xs, prompt->ys);
            w.promptCaption = prompt->text;
        }
    }
    if (const auto* slider = dynamic_cast<const GuiProgress*>(&e)) {
        // The track, and the knob centred on its height, at either end.
        w.drawn = box(slider->trackX, e.y, slider->trackWidth, e.ys);
        if (const Sprite* knob = slider->images[0])
            w.drawn = unite(w.drawn, box(slider->trackX - knob->width / 2, e.y + e.ys / 2 - knob->height / 2,
                                         slider->trackWidth + knob->width, knob->height));
    } else if (w.type == "static" && w.xalign) {
        // Aligned text starts or ends at the box's centre instead of filling the box: a caption
        // takes its width there, a text the code writes at most the half box on its side.
        const int centre = e.x + e.xs / 2;
        const int width = !w.caption.empty() ? plainFont()->textWidth(e.text) : e.xs - e.xs / 2;
        w.drawn.left = w.xalign > 0 ? centre - width : centre;
        w.drawn.right = w.xalign > 0 ? centre : centre + width;
    }
    return w;
}

Layout loadLayout(const std::string& gamePath) {
    Layout layout;
    layout.file = gamePath;
    layout.exists = fileExists(gamePath.c_str());
    if (!layout.exists) return layout;
    const auto dialog = std::make_unique<Dialog>();
    dialog->load(gamePath.c_str(), "");
    layout.x = dialog->x;
    layout.y = dialog->y;
    for (const GuiElement* e = dialog->lastChild; e; e = e->prev) {
        Widget w = describe(*e, gamePath);
        for (const std::string& picture : w.pictures)
            if (!fileExists(picture.c_str()))
                layout.problems.push_back(w.name + ": picture " + picture + " is not generated");
        if (const auto* field = dynamic_cast<const GuiEdit*>(e);
            field && field->image && (field->xs != field->image->width || field->ys != field->image->height))
            layout.problems.push_back(w.name + ": an entry field needs xs/ys equal to its picture");
        layout.widgets.push_back(std::move(w));
    }
    // What the loader passes over without a word: unknown types, a section listed twice (the
    // lookup finds only one of them), entries after a gap in the numbering.
    std::set<std::string> seen;
    int i = 0;
    for (; i < 1000; ++i) {
        const std::string section = get(gamePath, "main", std::to_string(i));
        if (section.empty()) break;
        const std::unique_ptr<GuiElement> made(Dialog::createWidget(get(gamePath, section, "type").c_str()));
        if (!made)
            layout.problems.push_back("entry " + std::to_string(i) + " (" + section +
                                      ") has no section or an unknown type");
        if (!seen.insert(lower(section)).second)
            layout.problems.push_back("section " + section + " is listed twice");
    }
    for (int j = i + 1; j < i + 50; ++j)
        if (!get(gamePath, "main", std::to_string(j)).empty()) {
            layout.problems.push_back("entry " + std::to_string(j) + " lies behind the gap at " +
                                      std::to_string(i));
            break;
        }
    return layout;
}

std::string menuFile(const std::string& screen) { return "data\\menu\\" + screen + ".ini"; }

// ---------------------------------------------------------------------------------------------
// What the code looks up.

const std::vector<std::string>& kTips = screens_table::tipScreens();

// Every screen the game opens by name.
std::vector<std::string> allScreens() {
    std::vector<std::string> s;
    for (const screens_table::ScreenNeeds& needs : screens_table::screenNeeds()) s.push_back(needs.screen);
    return s;
}

std::string helpFile(int page) { return "data\\menu\\help" + std::to_string(page) + ".ini"; }

// Every screen's layout and every possible help page (up to ten).
std::vector<std::string> layoutFiles() {
    std::vector<std::string> files;
    for (const std::string& s : allScreens()) files.push_back(menuFile(s));
    for (int n = 0; n < 10; ++n) files.push_back(helpFile(n));
    return files;
}

const char* const kTutorialFiles[] = {"data\\menu\\tutorial.ini", "data\\menu\\tutpuzzle.ini",
                                      "data\\menu\\tutcube.ini"};

// Tutorial types: 0 the first move, 1 time running out, 2 a broken tile, 3 a swap without a row.
std::string tutorialLine(const char* file, int type, int line) {
    return get(file, std::to_string(type), "str" + std::to_string(line));
}

// Layering pictures that others lie on by design.
bool isBackdrop(const Widget& w) {
    static const std::set<std::string> names = {"back",      "background", "panel",      "plate",
                                                "nameplate", "field",      "live_plate", "puzzle_plat"};
    // "lockedN": the quest map's plate under an episode that is not reached yet
    return names.count(lower(w.name)) > 0 || lower(w.name).rfind("locked", 0) == 0;
}

// A finished-episode button lies exactly on its episode's button.
bool stackedPair(const Widget& a, const Widget& b) {
    return lower(a.name) + "_f" == lower(b.name) || lower(b.name) + "_f" == lower(a.name);
}

// ---------------------------------------------------------------------------------------------

// The generated content tree (layouts, pictures, fonts) on a headless display, read by the
// game's own loaders; a scratch player's folder, so nothing a player wrote shadows it.
class Layouts : public ::testing::Test {
protected:
    void SetUp() override {
        gamepath::setRoots(std::getenv("GIFTFALL_DATA"), std::getenv("GIFTFALL_HOME"));
        gamepath::forgetCache();
        iniRelease();
        ASSERT_TRUE(fileExists("data\\menu\\logo.ini") && fileExists(MENU_FONT))
            << "no generated content under " << gamepath::contentRoot() << ": build the content target";
        currentPixelFormat = pixelFormats[0];
        setDisplayMode(800, 600, 16, 0, &window_);
    }
    void TearDown() override {
        releaseDisplay();
        iniRelease();
    }

private:
    platform::HeadlessWindow window_;
};

// The checks of what the texts look like, run once in every language: the layouts and texts are
// read through the translations as the game reads them.
class LayoutsInEveryLanguage : public Layouts, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        Layouts::SetUp();
        setLanguage(GetParam());
    }
    void TearDown() override {
        setLanguage(Language::English);
        Layouts::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Languages, LayoutsInEveryLanguage,
                         ::testing::Values(Language::English, Language::German, Language::French,
                                           Language::Spanish),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(languageCode(info.param));
                         });

TEST_F(Layouts, EveryEntryIsReadAndEveryPictureIsDrawnByTheArt) {
    for (const std::string& file : layoutFiles()) {
        SCOPED_TRACE(file);
        const Layout layout = loadLayout(file);
        if (!layout.exists) continue; // missing help pages are the pages test's business
        for (const std::string& p : layout.problems) ADD_FAILURE() << p;
        for (const Widget& w : layout.widgets) {
            if (w.prompt.empty()) continue;
            EXPECT_FALSE(w.promptCaption.empty() && w.promptBox.empty())
                << w.name << ": prompt section " << w.prompt << " is missing or has no size";
        }
    }
}

// Each screen's layout has every widget the game looks up there, of the kind it needs, and
// everything the player works stays on the screen.
TEST_F(Layouts, EveryScreenFindsItsWidgets) {
    ASSERT_FALSE(screens_table::screenNeeds().empty());
    for (const screens_table::ScreenNeeds& needs : screens_table::screenNeeds()) {
        const std::string file = menuFile(needs.screen);
        ASSERT_TRUE(fileExists(file.c_str())) << file;
        Dialog screen;
        screen.load(file.c_str(), "");
        EXPECT_EQ(layoutProblem(screen, needs.screen.c_str(), file.c_str()), "") << file;
        for (const WidgetNeed& w : needs.widgets) {
            const GuiElement* e = screen.find(w.name);
            ASSERT_NE(e, nullptr) << needs.screen << " lacks " << w.name;
            EXPECT_TRUE(isWidgetOfKind(e, w.kind))
                << needs.screen << ": " << w.name << " is of the wrong kind";
            if (w.kind != WidgetKind::Static) {
                EXPECT_GT(e->x, -1) << needs.screen << ": " << w.name;
                EXPECT_LE(e->x + e->xs, 800) << needs.screen << ": " << w.name << " leaves the screen";
                EXPECT_LE(e->y + e->ys, 600) << needs.screen << ": " << w.name << " leaves the screen";
            }
        }
    }
}

TEST_P(LayoutsInEveryLanguage, WidgetsLieOnScreenInsideTheirPanelAndApartFromEachOther) {
    for (const std::string& screen : allScreens()) {
        SCOPED_TRACE(screen);
        const Layout layout = loadLayout(menuFile(screen));
        ASSERT_TRUE(layout.exists);
        const Widget* panel = layout.find("panel");
        for (const Widget& w : layout.widgets) {
            EXPECT_TRUE(inside(w.drawn, kScreen)) << w.name << " " << show(w.drawn);
            if (panel && &w != panel) {
                EXPECT_TRUE(inside(w.drawn, insideFrame(panel->box)))
                    << w.name << " " << show(w.drawn) << " on or outside the panel's frame";
            }
            // A caption or a value needs a box to sit in; an image-less button with neither
            // is deliberately inert.
            const bool writtenByCode = w.type == "static" && w.pictures.empty();
            if (writtenByCode || (w.type == "button" && !w.caption.empty())) {
                EXPECT_FALSE(w.box.empty()) << w.name << " has no box for its text";
            }
        }
        for (size_t i = 0; i < layout.widgets.size(); ++i)
            for (size_t j = i + 1; j < layout.widgets.size(); ++j) {
                const Widget& a = layout.widgets[i];
                const Widget& b = layout.widgets[j];
                if (isBackdrop(a) || isBackdrop(b) || stackedPair(a, b)) continue;
                EXPECT_FALSE(overlaps(a.drawn, b.drawn))
                    << a.name << " " << show(a.drawn) << " overlaps " << b.name << " " << show(b.drawn);
            }
    }
}

TEST_F(Layouts, PartsTheCodeDrawsItselfFitTheLayout) {
    // Main menu: a click inside (360..665, 80..170) opens the player list; the name shows there.
    const Layout menu = loadLayout(menuFile("mainmenu"));
    EXPECT_TRUE(inside(menu.find("name")->box, Box{361, 81, 665, 170}));

    // Player list: eight rows of 25 at x 395..623 from y 190, highlight from x 396 to 620.
    const Layout profiles = loadLayout(menuFile("profilemenu"));
    const Box list{395, 190, 623, 390};
    EXPECT_TRUE(inside(list, profiles.find("panel")->box));
    for (const Widget& w : profiles.widgets)
        if (!isBackdrop(w)) {
            EXPECT_FALSE(overlaps(w.drawn, list)) << w.name << " covers the player list";
        }

    // High scores: rows 34 apart from y 90 below the origin, place at x 90, score ending at 360.
    const Layout scores = loadLayout(menuFile("highscores"));
    const Box table{scores.x + 80, scores.y + 90 - 17, scores.x + 370, scores.y + 90 + 34 * 9 + 17};
    EXPECT_TRUE(inside(table, scores.find("panel")->box)) << show(table);
    for (const Widget& w : scores.widgets)
        if (!isBackdrop(w)) {
            EXPECT_FALSE(overlaps(w.drawn, table)) << w.name << " covers the table";
        }

    // Tips: the "no more tips" caption is centred at (436, 354), the box left of it on that line.
    for (const std::string& tip : kTips) {
        SCOPED_TRACE(tip);
        const Box show = loadLayout(menuFile(tip)).find("show")->box;
        EXPECT_LT(show.right, 436);
        EXPECT_TRUE(show.top < 354 && 354 < show.bottom);
    }

    // No moves: the word is drawn centred at (430, 150), on the plate if there is one.
    const Layout noMoves = loadLayout(menuFile("nomovespuzzle"));
    if (const Widget* plate = noMoves.find("plate")) {
        EXPECT_EQ(plate->box.left + plate->box.right, 2 * 430) << show(plate->box);
        EXPECT_EQ(plate->box.top + plate->box.bottom, 2 * 150) << show(plate->box);
    }

    // Level intro: the "go" word is centred on the board, also 24 pixels further left.
    const std::string intro = menuFile("readyintro");
    EXPECT_TRUE(loadLayout(intro).exists);
    const int cx = getInt(intro, "main", "x_center"), cy = getInt(intro, "main", "y_center");
    EXPECT_TRUE(250 + 24 <= cx && cx <= 635 && 70 <= cy && cy <= 530) << cx << "," << cy;
    const int relax = getInt(intro, "main", "time_relax");
    EXPECT_TRUE(0 < relax && relax <= 2000) << relax;

    // Game: the time bar under the board, the rest of the HUD in the right column.
    const Layout game = loadLayout(menuFile("game"));
    EXPECT_EQ(game.find("timebar")->box.left, 268);
    EXPECT_EQ(game.find("timebar")->box.top, 535);
    EXPECT_FALSE(game.find("timebar")->tabStop) << "a click must not set the time bar";
    // The time bar moves every step, between rebuilds of the static layer. A full rebuild bakes
    // dynamic widgets in as well, so a text drawn dynamically would sit over a stale copy of itself.
    EXPECT_TRUE(game.find("timebar")->dynamic);
    for (const Widget& w : game.widgets) {
        if (w.type == "static" && w.pictures.empty()) {
            EXPECT_FALSE(w.dynamic) << w.name;
        }
    }
    // The lit bar that flashes when time runs short lies exactly on the time bar.
    const Sprite* lit = loadSprite("data\\timebar_n.jpg");
    ASSERT_NE(lit, nullptr);
    const Box bar = game.find("timebar")->box;
    EXPECT_EQ(lit->width, bar.right - bar.left);
    EXPECT_EQ(lit->height, bar.bottom - bar.top);
    EXPECT_FALSE(loadLayout(menuFile("logo")).find("loading")->tabStop)
        << "a click must not set the loading bar";
    EXPECT_TRUE(inside(game.find("back")->box, kScreen) && game.find("back")->box.right == 800);
    for (const Widget& w : game.widgets)
        if (w.name != "back" && w.name != "timebar") {
            EXPECT_GE(w.box.left, 635) << w.name;
        }
}

TEST_F(Layouts, QuestMapEpisodesStackTheirFinishedLookAndCarryACaption) {
    const Layout map = loadLayout(menuFile("questmap"));
    for (int e = 1; e <= 6; ++e) {
        SCOPED_TRACE(e);
        const Widget* plain = map.find("episode" + std::to_string(e));
        const Widget* done = map.find("episode" + std::to_string(e) + "_f");
        ASSERT_TRUE(plain && done);
        EXPECT_EQ(show(plain->box), show(done->box));
        // Drawn on top and hit first: the finished look is listed after the plain one.
        EXPECT_LT(plain - map.widgets.data(), done - map.widgets.data());
        // The unfinished look keeps its top (height - 50) and the caption sits in the band below.
        ASSERT_FALSE(plain->prompt.empty());
        EXPECT_EQ(plain->prompt, done->prompt);
        const Box caption = plain->promptBox;
        EXPECT_TRUE(inside(caption, plain->box)) << show(caption);
        EXPECT_GE(caption.top, plain->box.bottom - 50) << show(caption);
        // The spark trail circles (x + 86, y + 78): the picture's middle.
        EXPECT_EQ(plain->box.right - plain->box.left, 172);
        EXPECT_EQ(plain->box.bottom - plain->box.top, 156);
    }
}

TEST_P(LayoutsInEveryLanguage, HelpPagesRunFromZeroAndFitTheRulesPanel) {
    const Layout rules = loadLayout(menuFile("helpmenu"));
    const Box panel = insideFrame(rules.find("panel")->box);
    int pages = 0;
    while (pages < 10 && loadLayout(helpFile(pages)).exists) ++pages;
    // The game opens pages 2 (cube), 3 (puzzle) and 4 (action) directly.
    EXPECT_GE(pages, 5);
    EXPECT_FALSE(loadLayout(helpFile(pages + 1)).exists) << "a page behind a gap is never shown";
    for (int n = 0; n < pages; ++n) {
        SCOPED_TRACE(n);
        const Layout page = loadLayout(helpFile(n));
        EXPECT_FALSE(page.widgets.empty());
        for (const Widget& w : page.widgets) {
            // Pages are drawn at the rules screen's origin.
            Box at = w.drawn;
            at.left += rules.x, at.right += rules.x, at.top += rules.y, at.bottom += rules.y;
            EXPECT_TRUE(inside(at, panel)) << w.name << " " << show(at);
            for (const Widget& r : rules.widgets)
                if (!isBackdrop(r)) {
                    EXPECT_FALSE(overlaps(at, r.drawn)) << w.name << " covers " << r.name;
                }
            EXPECT_NE(w.type, "button") << "a page is not a screen: its buttons would never answer";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Texts.

enum class Shown { Plain, WordPicture };

struct TextKey {
    const char* key;
    size_t maxLength; // the field the code copies it into, or what its drawing can hold
    Shown shown;
};

// Every text the code looks up in "data\language.ini" [game].
const std::vector<TextKey> kTextKeys = {
    {"createnewplayer", 255, Shown::Plain},
    {"playerlistfull", 255, Shown::Plain},
    {"areyousure1", 200, Shown::Plain},
    {"start", 31, Shown::Plain},
    {"restart", 31, Shown::Plain},
    {"continue", 31, Shown::Plain},
    {"newgame", 31, Shown::Plain},
    {"empty", 15, Shown::Plain},
    {"pressanykey", 255, Shown::Plain},
    {"dontshowtips", 63, Shown::Plain},
    {"combo", 31, Shown::Plain},
    {"supercombo", 31, Shown::Plain},
    {"ultracombo", 31, Shown::Plain},
    {"unbelievable", 31, Shown::Plain},
    {"gembonus", 31, Shown::Plain},
    {"ok", 31, Shown::Plain},
    {"brokeninstall1", 255, Shown::Plain},
    {"brokeninstall2", 255, Shown::Plain},
    {"levelunreadable1", 255, Shown::Plain},
    {"levelunreadable2", 255, Shown::Plain},
    {"cannotsavetitle", 255, Shown::Plain},
    {"cannotsave", 255, Shown::Plain},
    {"notsaved1", 255, Shown::Plain},
    {"notsaved2", 255, Shown::Plain},
    {"alreadyrunningtitle", 255, Shown::Plain},
    {"alreadyrunning", 255, Shown::Plain},
    // Word pictures spell letters only; the popping titles hold at most 20 characters, and the
    // level title adds " 6-8" to the "level" text.
    {"levelcomplete", 20, Shown::WordPicture},
    {"puzzlesolved", 20, Shown::WordPicture},
    {"level", 16, Shown::WordPicture},
    {"go", 20, Shown::WordPicture},
    {"bonus", 20, Shown::WordPicture},
    {"timeup", 20, Shown::WordPicture},
    {"nomoves", 20, Shown::WordPicture},
};

std::string text(const char* key) { return iniGetString(kLanguage, "game", key); }

TEST_P(LayoutsInEveryLanguage, LanguageHasEveryTextTheCodeLooksUp) {
    for (const TextKey& k : kTextKeys) {
        SCOPED_TRACE(k.key);
        const std::string t = text(k.key);
        ASSERT_FALSE(t.empty());
        EXPECT_LE(t.size(), k.maxLength);
        EXPECT_NE(t.back(), ' ') << "trailing blanks belong to the value";
        if (k.shown == Shown::WordPicture) {
            for (char c : lower(t))
                EXPECT_TRUE((c >= 'a' && c <= 'z') || c == ' ') << "no letter picture for " << c;
        }
    }
    EXPECT_EQ(text("areyousure1").find('%'), std::string::npos) << "it is an argument, not a format";
}

// The result titles pop in letter by letter from where their pop-ups put them (a blank 30 pixels
// wide): each ends left of the HUD column, which starts at x 635.
TEST_P(LayoutsInEveryLanguage, ResultTitlesEndLeftOfTheHudColumn) {
    constexpr int kHudLeft = 635;
    const struct {
        const char* key;
        int left;
    } titles[] = {{"levelcomplete", 40}, {"puzzlesolved", 120}};
    for (const auto& title : titles) {
        int right = title.left;
        for (char c : lower(text(title.key))) {
            const Sprite* letter =
                c == ' ' ? nullptr : loadSprite(("data\\letters\\" + std::string(1, c) + ".tga").c_str());
            right += letter ? letter->width : 30;
        }
        EXPECT_LE(right, kHudLeft) << title.key;
    }
}

// The visible texts of a shipped text file, as section/key pairs with their values: every key of
// "data\language.ini", the captions ("name") and tutorial lines ("strN") of a layout.
std::map<std::pair<std::string, std::string>, std::string> visibleTexts(const fs::path& file) {
    std::map<std::pair<std::string, std::string>, std::string> texts;
    const bool language = file.filename() == "language.ini";
    const std::vector<uint8_t> bytes = readBytes(file.string());
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = lower(line.substr(1, line.find(']') - 1));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = lower(line.substr(0, eq)), value = line.substr(eq + 1);
        const bool caption = key == "name" && section != "main" && !value.empty();
        const bool tutorial = key.size() == 4 && key.rfind("str", 0) == 0;
        if (language || caption || tutorial) texts[{section, key}] = value;
    }
    return texts;
}

TEST_F(Layouts, EveryTranslationHasTheTextsOfItsEnglishFileAndNoOther) {
    const fs::path data = fs::path(kSourceTree) / "data";
    std::vector<fs::path> english = {"language.ini"};
    for (const auto& entry : fs::directory_iterator(data / "menu"))
        if (entry.path().extension() == ".ini") english.push_back("menu" / entry.path().filename());
    for (Language language : {Language::German, Language::French, Language::Spanish}) {
        const fs::path folder = data / "lang" / languageCode(language);
        std::set<fs::path> expected;
        for (const fs::path& file : english) {
            SCOPED_TRACE((folder / file).string());
            const auto original = visibleTexts(data / file);
            if (original.empty()) continue;
            expected.insert(file);
            ASSERT_TRUE(fs::exists(folder / file)) << "no translation";
            const auto translated = visibleTexts(folder / file);
            for (const auto& [where, text] : original)
                EXPECT_TRUE(translated.count(where))
                    << "[" << where.first << "] " << where.second << " untranslated";
            for (const auto& [where, text] : translated) {
                EXPECT_TRUE(original.count(where))
                    << "[" << where.first << "] " << where.second << " not in English";
                EXPECT_FALSE(text.empty() || text.back() == ' ' || text.front() == ' ') << where.second;
            }
            std::string name = file.generic_string();
            std::replace(name.begin(), name.end(), '/', '\\');
            EXPECT_EQ(translatedFile(("data\\" + name).c_str(), language),
                      std::string("data\\lang\\") + languageCode(language) + "\\" + name)
                << "the game looks for it under another name";
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) {
                EXPECT_TRUE(expected.count(fs::relative(entry.path(), folder)))
                    << entry.path() << " translates no English text file";
            }
    }
}

// Every text file that carries visible text: bytes 0x20..0x7E and 0xA0..0xFF between CR LF line
// ends; a UTF-8 sequence (which would show as two odd characters) is refused too.
TEST_F(Layouts, TextFilesAreLatin1WithCrLfLineEnds) {
    std::vector<fs::path> files = {fs::path(kSourceTree) / "game.ini",
                                   fs::path(kSourceTree) / "data/common.ini",
                                   fs::path(kSourceTree) / "data/language.ini"};
    for (const auto& entry : fs::directory_iterator(fs::path(kSourceTree) / "data/menu"))
        if (entry.path().extension() == ".ini") files.push_back(entry.path());
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(kSourceTree) / "data/lang"))
        if (entry.path().extension() == ".ini") files.push_back(entry.path());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> b = readBytes(file.string());
        ASSERT_FALSE(b.empty());
        EXPECT_TRUE(b.size() >= 2 && b[b.size() - 2] == '\r' && b.back() == '\n') << "last line unended";
        for (size_t i = 0; i < b.size(); ++i) {
            const uint8_t c = b[i];
            if (c == '\r') {
                ASSERT_TRUE(i + 1 < b.size() && b[i + 1] == '\n') << "bare CR at byte " << i;
                ++i;
                continue;
            }
            ASSERT_NE(c, '\n') << "bare LF at byte " << i;
            ASSERT_TRUE((c >= 0x20 && c < 0x7F) || c >= 0xA0) << "byte " << int(c) << " at " << i;
            if (c >= 0xC2 && c <= 0xF4 && i + 1 < b.size()) {
                ASSERT_FALSE(b[i + 1] >= 0x80 && b[i + 1] <= 0xBF) << "UTF-8 sequence at byte " << i;
            }
        }
    }
}

TEST_P(LayoutsInEveryLanguage, TutorialsHaveFiveShortLinesPerType) {
    for (const char* file : kTutorialFiles) {
        for (int type = 0; type <= 3; ++type)
            for (int line = 0; line < 5; ++line) {
                const std::string t = tutorialLine(file, type, line);
                EXPECT_FALSE(t.empty()) << file << " [" << type << "] str" << line;
                // The bubble is 300 pixels wide and its text starts 13 pixels in.
                EXPECT_LE(t.size(), 26u) << file << " [" << type << "] str" << line << ": " << t;
            }
    }
}

TEST_F(Layouts, DefaultSettingsUseTheKeysTheShellReads) {
    const char* game = "game.ini";
    EXPECT_STREQ(iniGetString(game, "main", "name"), "Giftfall");
    const std::pair<const char*, int> ints[] = {
        {"x", -1}, {"y", -1}, {"xs", 800}, {"ys", 600}, {"FullScreen", 0}, {"NOTCustom", 0}, {"Color32", 0}};
    for (const auto& [key, value] : ints) EXPECT_EQ(iniGetInt(game, "main", key), value) << key;
    EXPECT_DOUBLE_EQ(iniGetFloat(game, "main", "music"), 0.6);
    EXPECT_DOUBLE_EQ(iniGetFloat(game, "main", "sound"), 0.8);

    // The table is kept best first: a new score goes in above the first entry it reaches.
    int previous = INT32_MAX;
    for (int i = 0; i < 10; ++i) {
        const std::string name = iniGetString(game, "highscores", ("name" + std::to_string(i)).c_str());
        const int score = iniGetInt(game, "highscores", ("score" + std::to_string(i)).c_str());
        EXPECT_LE(name.size(), 15u) << i;
        EXPECT_LE(score, previous) << i;
        previous = score;
    }

    // Board speeds in pixels per ms on 48-pixel cells and 20 ms steps: a swap takes a handful of
    // steps; a fall starts below the board's 0.7 px/ms cap.
    const double swap = iniGetFloat("data\\common.ini", "properties", "gift_velocity");
    const double fall = iniGetFloat("data\\common.ini", "properties", "fall_velocity");
    EXPECT_TRUE(48.0 / (swap * 20) >= 4 && 48.0 / (swap * 20) <= 16) << swap;
    EXPECT_TRUE(fall > 0.05 && fall < 0.7) << fall;
}

// ---------------------------------------------------------------------------------------------
// With the generated fonts: captions fit their boxes and every character has a glyph.

void expectFits(const Font& font, const std::string& what, const std::string& t, int room, int height = 0) {
    std::string missing;
    for (unsigned char c : t)
        if (c > 32 && !hasGlyph(font, c)) missing.push_back(static_cast<char>(c));
    EXPECT_TRUE(missing.empty()) << what << ": no glyph for \"" << missing << "\"";
    EXPECT_LE(font.textWidth(t.c_str()), room) << what << ": \"" << t << "\"";
    if (height) {
        EXPECT_LE(font.cellHeight, height) << what;
    }
}

TEST_P(LayoutsInEveryLanguage, CaptionsFitTheirBoxesInTheGeneratedFonts) {
    for (const Font* font : {menuFont(), plainFont(), darkFont(), helpFont(), comboFont()})
        ASSERT_NE(font, nullptr) << "a picture loaded before as a plain sprite";
    const Font& menu = *menuFont();
    const Font& plain = *plainFont();

    // What the code writes into statics, at its widest.
    const std::map<std::string, std::string> samples = {
        {"name", "Christina"},   {"levelscore", "1234567"}, {"time", "59 : 59"}, {"gifts", "99"},
        {"score", "12,345,678"}, {"level", "6-8"},          {"lifes", "99"},     {"mw", "99"}};

    for (const std::string& file : layoutFiles()) {
        const Layout layout = loadLayout(file);
        const Font& statics = file == menuFile("nomovespuzzle") ? *darkFont() : plain;
        for (const Widget& w : layout.widgets) {
            const int room = w.box.right - w.box.left, height = w.box.bottom - w.box.top;
            std::string t = w.caption;
            if (t.empty() && samples.count(w.name) && w.type == "static") t = samples.at(w.name);
            if (t.empty()) continue;
            if (w.type == "button")
                // Button plates carry ornaments at both ends.
                expectFits(menu, file + " " + w.name, t, w.imageLess ? room : room - 48, height);
            else
                // Aligned text has only the half of its box on its side of the centre.
                expectFits(w.font ? *w.font : statics, file + " " + w.name, t, w.xalign ? room / 2 : room,
                           height);
        }
    }

    // Language texts where the code draws them.
    const Layout map = loadLayout(menuFile("questmap"));
    for (const char* key : {"start", "restart"})
        expectFits(menu, key, text(key), getInt(map.file, "label1", "xs"));
    for (const char* key : {"continue", "newgame"})
        expectFits(menu, key, text(key),
                   map.find("continue")->box.right - map.find("continue")->box.left - 48);
    expectFits(plain, "createnewplayer", text("createnewplayer"), 228);
    const Layout editName = loadLayout(menuFile("editname"));
    const Widget* hint = editName.find("hint");
    ASSERT_NE(hint, nullptr) << "the name entry says there why a name is refused";
    expectFits(plain, "playerlistfull", text("playerlistfull"), hint->box.right - hint->box.left);
    expectFits(*darkFont(), "pressanykey", text("pressanykey"), 760);
    for (const char* key : {"combo", "supercombo", "ultracombo", "unbelievable", "gembonus"})
        expectFits(*comboFont(), key, text(key), 2 * (800 - 416) - 16);
    const Layout remove = loadLayout(menuFile("deletedialog"));
    const Widget* question = remove.find("question");
    ASSERT_NE(question, nullptr);
    expectFits(plain, "areyousure1", text("areyousure1") + " \"Christina\"?",
               question->box.right - question->box.left);
    for (const std::string& tip : kTips) {
        const Layout layout = loadLayout(menuFile(tip));
        const int half = helpFont()->textWidth(text("dontshowtips").c_str()) / 2;
        EXPECT_GE(436 - half, layout.find("show")->box.right + 4) << tip << ": the caption runs into its box";
        EXPECT_LE(436 + half, layout.find("panel")->box.right - 10) << tip;
    }
    for (const char* file : kTutorialFiles)
        for (int type = 0; type <= 3; ++type)
            for (int line = 0; line < 5; ++line)
                expectFits(plain, file, tutorialLine(file, type, line), 300 - 26);
}

} // namespace
