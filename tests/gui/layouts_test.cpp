// The game's own layout files: each one loads through the dialog loader and provides the
// widgets its screen looks up, with the right kinds; and a few of them drawn with the generated
// pictures and fonts into PNG files for a person to look at.
#include <filesystem>
#include <memory>
#include <set>

#include "gui_fixture.h"
#include "platform/pngwriter.h"

namespace {

enum Kind { Static, Button, CheckBox, Progress, Edit };

struct Wanted {
    const char* name;
    Kind kind;
};

struct ScreenNeeds {
    const char* screen;
    std::vector<Wanted> widgets;
};

bool isKind(GuiElement* e, Kind kind) {
    switch (kind) {
    // Every button kind derives from the static; a "static" must be nothing more.
    case Static: return dynamic_cast<GuiStatic*>(e) && !dynamic_cast<GuiButton*>(e);
    case Button:
        return dynamic_cast<GuiButton*>(e) && !dynamic_cast<GuiCheckBox*>(e) &&
               !dynamic_cast<GuiProgress*>(e);
    case CheckBox: return dynamic_cast<GuiCheckBox*>(e) != nullptr;
    case Progress: return dynamic_cast<GuiProgress*>(e) != nullptr;
    case Edit: return dynamic_cast<GuiEdit*>(e) != nullptr;
    }
    return false;
}

std::vector<ScreenNeeds> screenNeeds() {
    const std::vector<Wanted> options = {{"sound", Progress},
                                         {"music", Progress},
                                         {"fullscreen", CheckBox},
                                         {"custom", CheckBox},
                                         {"ok", Button}};
    std::vector<Wanted> resume = options;
    resume.push_back({"mainmenu", Button});
    const std::vector<Wanted> yesNo = {{"yes", Button}, {"no", Button}};
    const std::vector<Wanted> okCancel = {{"ok", Button}, {"cancel", Button}};
    const std::vector<Wanted> tip = {{"ok", Button}, {"show", CheckBox}};
    std::vector<Wanted> quest = {{"continue", Button}, {"back", Button}, {"background", Static}};
    static const char* const episodes[] = {"episode1",   "episode2",   "episode3",   "episode4",
                                           "episode5",   "episode6",   "episode1_f", "episode2_f",
                                           "episode3_f", "episode4_f", "episode5_f", "episode6_f"};
    for (const char* e : episodes) quest.push_back({e, Button});
    std::vector<ScreenNeeds> needs = {
        {"logo", {{"loading", Progress}, {"start", Button}}},
        {"mainmenu",
         {{"quest", Button},
          {"action", Button},
          {"cube", Button},
          {"puzzle", Button},
          {"options", Button},
          {"scores", Button},
          {"rules", Button},
          {"exit", Button},
          {"name", Static}}},
        {"options", options},
        {"resumemenu", resume},
        {"highscores", {{"ok", Button}}},
        {"helpmenu", {{"prev", Button}, {"next", Button}, {"ok", Button}}},
        {"profilemenu",
         {{"up", Button}, {"down", Button}, {"ok", Button}, {"cancel", Button}, {"delete", Button}}},
        {"editname", {{"edit", Edit}, {"ok", Button}, {"cancel", Button}}},
        {"deletedialog", yesNo},
        {"levelcomplete",
         {{"next", Button},
          {"mainmenu", Button},
          {"name", Static},
          {"levelscore", Static},
          {"time", Static},
          {"gifts", Static}}},
        {"puzzlesolved", {{"next", Button}, {"mainmenu", Button}}},
        {"timeup", yesNo},
        {"gameover", yesNo},
        {"continue", okCancel},
        {"confirm_dlg", okCancel},
        {"questmap", quest},
        {"game",
         {{"score", Static},
          {"lifes", Static},
          {"level", Static},
          {"mw", Static},
          {"timebar", Progress},
          {"magic", CheckBox}}},
        // Screens that only show their file.
        {"splash", {}},
        {"readyintro", {}},
        {"nomovespuzzle", {}},
        {"winquest", {}},
        {"winpuzzle", {}},
    };
    static const char* const tips[] = {"tiptile_dlg",   "tipscore_dlg",  "tipwand_dlg",     "tipraduga_dlg",
                                       "tipdouble_dlg", "tiplocked_dlg", "tipteleport_dlg", "tipbad_dlg"};
    for (const char* t : tips) needs.push_back({t, tip});
    return needs;
}

const std::string kSourceContent = std::string(GIFTFALL_SOURCE_DIR) + "/content/tree";

class RealLayoutTest : public GuiTest {
protected:
    void useContent(const std::string& root) {
        gamepath::setRoots(root, home_);
        gamepath::forgetCache();
        iniRelease();
    }
};

TEST_F(RealLayoutTest, EveryScreenFindsItsWidgets) {
    useContent(kSourceContent);
    ScreenManager manager;
    for (const ScreenNeeds& needs : screenNeeds()) {
        const std::string file = std::string("data\\menu\\") + needs.screen + ".ini";
        ASSERT_TRUE(fileExists(file.c_str())) << file;
        Dialog* screen = manager.open(needs.screen, 0);
        ASSERT_NE(screen, nullptr) << needs.screen;
        for (const Wanted& w : needs.widgets) {
            GuiElement* e = screen->find(w.name);
            ASSERT_NE(e, nullptr) << needs.screen << " lacks " << w.name;
            EXPECT_TRUE(isKind(e, w.kind)) << needs.screen << ": " << w.name << " is of the wrong kind";
            // Everything the player works stays on the screen.
            if (w.kind != Static) {
                EXPECT_GT(e->x, -1) << needs.screen << ": " << w.name;
                EXPECT_LE(e->x + e->xs, 800) << needs.screen << ": " << w.name << " leaves the screen";
                EXPECT_LE(e->y + e->ys, 600) << needs.screen << ": " << w.name << " leaves the screen";
            }
        }
    }
}

TEST_F(RealLayoutTest, EveryLayoutFileEntryNamesAWidget) {
    // A listed section without a known type is skipped silently by the loader: in the game's
    // own files that is always a mistake.
    useContent(kSourceContent);
    for (const auto& entry : std::filesystem::directory_iterator(kSourceContent + "/data/menu")) {
        const std::string base = entry.path().stem().string();
        if (entry.path().extension() != ".ini" || base.rfind("tut", 0) == 0)
            continue; // the tutorial texts are not layouts
        const std::string file = "data\\menu\\" + base + ".ini";
        std::set<std::string> listed;
        for (int i = 0;; ++i) {
            const std::string section = iniGetString(file.c_str(), "main", std::to_string(i).c_str());
            if (section.empty()) break;
            const std::unique_ptr<GuiElement> widget(
                Dialog::createWidget(iniGetString(file.c_str(), section.c_str(), "type")));
            EXPECT_NE(widget, nullptr) << file << " entry " << i << " (" << section << ")";
            listed.insert(section);
        }
        Dialog d;
        d.load(file.c_str(), "");
        size_t loaded = 0;
        for (GuiElement* e = d.firstChild; e; e = e->next) ++loaded;
        EXPECT_EQ(loaded, listed.size()) << file << " lists a section twice or skips one";
    }
}

// The generated content tree (pictures and fonts): the one the test run names, else this
// build's own; "" when neither has been made.
std::string generatedContent() {
    const char* data = std::getenv("GIFTFALL_DATA");
    for (const std::string& root : {std::string(data ? data : ""), std::string(GIFTFALL_CONTENT_ROOT)}) {
        if (std::filesystem::exists(root + "/data/fonts/fontmenu.tga") &&
            std::filesystem::exists(root + "/data/menu"))
            return root;
    }
    return "";
}

TEST_F(RealLayoutTest, DrawnLayoutsForAPersonToLookAt) {
    const std::string root = generatedContent();
    if (root.empty()) GTEST_SKIP() << "no generated pictures in this build";
    useContent(root);
    const std::string out = std::string(GIFTFALL_BUILD_DIR) + "/gui-shots";
    std::filesystem::create_directories(out);
    const struct {
        const char* screen;
        const char* hovered; // a widget shown with the pointer over it
    } shots[] = {{"mainmenu", "quest"}, {"options", "ok"}, {"levelcomplete", "next"}, {"editname", "edit"}};
    ScreenManager manager;
    manager.open("mainmenu", 1);
    for (const auto& shot : shots) {
        Dialog* screen = manager.open(shot.screen, 0);
        ASSERT_NE(screen, nullptr);
        const auto numbers = {"name", "levelscore", "time", "gifts"};
        int n = 1234;
        for (const char* s : numbers)
            if (GuiElement* e = screen->find(s)) e->setNumber(n *= 7);
        if (GuiElement* e = screen->find("edit")) e->setText("Noelle");
        // Options and the result are pop-ups over the main menu, as in the game.
        if (std::string(shot.screen) == "mainmenu")
            manager.open(shot.screen, 1);
        else
            manager.openModal(shot.screen);
        GuiElement* hovered = screen->find(shot.hovered);
        ASSERT_NE(hovered, nullptr) << shot.screen;
        manager.handleMessage(GM_MOUSEMOVE, 0,
                              packPoint(hovered->x + hovered->xs / 2, hovered->y + hovered->ys / 2));
        for (int step = 0; step < 150; ++step) manager.update(20);
        BackBuffer->fillRect(0, 0, 800, 600, 0);
        manager.draw(0, 0, BackBuffer);
        BackBuffer->lock();
        std::set<uint16_t> colours(BackBuffer->pixels, BackBuffer->pixels + 800 * 600);
        EXPECT_GT(colours.size(), 50u) << shot.screen << " drew next to nothing";
        EXPECT_TRUE(platform::writePngRgb565(out + "/" + shot.screen + ".png", BackBuffer->pixels, 800, 600,
                                             BackBuffer->pitch));
        if (screen->previous) screen->closeModal();
    }
}

} // namespace
