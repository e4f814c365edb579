// The game's own layout files: each entry of each one names a widget the dialog loader makes;
// and a few of them drawn with the generated pictures and fonts into PNG files for a person to
// look at. (Which widgets each screen needs is checked with the screens, in tests/content.)
#include <filesystem>
#include <memory>
#include <set>

#include "gui_fixture.h"
#include "platform/pngwriter.h"

namespace {

const std::string kSourceContent = std::string(GIFTFALL_SOURCE_DIR) + "/content/tree";

class RealLayoutTest : public GuiTest {
protected:
    void useContent(const std::string& root) {
        gamepath::setRoots(root, home_);
        gamepath::forgetCache();
        iniRelease();
    }
};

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

TEST_F(RealLayoutTest, DrawnLayoutsForAPersonToLookAt) {
    // The generated content tree (pictures and fonts) the test run names.
    useContent(std::getenv("GIFTFALL_DATA"));
    ASSERT_TRUE(fileExists("data\\fonts\\fontmenu.tga") && fileExists("data\\menu\\mainmenu.ini"))
        << "no generated content under " << gamepath::contentRoot() << ": build the content target";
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
