// layoutsheet: every screen layout of a generated data tree drawn headless, the way the game
// shows it, so the menus can be looked at without playing to them.
//   layoutsheet --root BUILD --out BUILD/layout_sheet --overview BUILD/layout_sheet.png
// Screens are plain dialogs (no screen code runs); pop-ups are frozen over the screen the game
// opens them from, help pages drawn inside the rules panel. A missing picture is reported and
// left blank: the sheet is for looking, the content tests are what fail a build.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "config/gamepath.h"
#include "config/ini.h"
#include "gui/element.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "platform/pngwriter.h"
#include "platform/video.h"
#include "render/font.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kStepMs = 20;
// Long enough for every delayed widget of the layouts to have shown.
constexpr int kSettleSteps = 150;

// The pop-ups the game screen opens over itself (so do the tips, "tip..."); every other pop-up
// comes from the main menu.
constexpr const char* kOverGame[] = {"readyintro", "levelcomplete", "puzzlesolved", "timeup",
                                     "gameover",   "nomovespuzzle", "resumemenu",   "confirm_dlg"};

// What the screens' code fills in at run time, so the sheet shows how much room it gets: a
// player twelve levels into the quest.
enum class Fill { Text, Prompt, Hide };
struct Sample {
    const char* screen;
    const char* widget;
    Fill fill;
    const char* text;
};
constexpr Sample kSamples[] = {
    {"mainmenu", "name", Fill::Text, "Holly"},
    {"levelcomplete", "name", Fill::Text, "Holly"},
    {"levelcomplete", "levelscore", Fill::Text, "12,450"},
    {"levelcomplete", "time", Fill::Text, "3,200"},
    {"levelcomplete", "gifts", Fill::Text, "86"},
    {"editname", "edit", Fill::Text, "Holly"},
    {"deletedialog", "question", Fill::Text, "Really remove the player \"Holly\"?"},
    {"game", "level", Fill::Text, "12"},
    {"game", "score", Fill::Text, "12,450"},
    {"game", "lifes", Fill::Text, "3"},
    {"game", "mw", Fill::Text, "2"},
    // the cover plates belong to other modes
    {"game", "live_plate", Fill::Hide, nullptr},
    {"game", "puzzle_plat", Fill::Hide, nullptr},
    {"questmap", "episode1_f", Fill::Prompt, "Play again"},
    {"questmap", "episode2_f", Fill::Prompt, "Play again"},
    {"questmap", "episode3", Fill::Prompt, "Start!"},
    {"questmap", "episode3_f", Fill::Hide, nullptr},
    {"questmap", "episode4", Fill::Hide, nullptr},
    {"questmap", "episode4_f", Fill::Hide, nullptr},
    {"questmap", "episode5", Fill::Hide, nullptr},
    {"questmap", "episode5_f", Fill::Hide, nullptr},
    {"questmap", "episode6", Fill::Hide, nullptr},
    {"questmap", "episode6_f", Fill::Hide, nullptr},
};

// Captions some screens' code draws over their layout, from the game's texts.
struct Caption {
    const char* screenPrefix;
    const char* font;
    int x, y;        // centre
    const char* key; // in data\language.ini [game]
};
constexpr Caption kCaptions[] = {
    {"tip", "DATA\\fonts\\font_help.tga", 436, 354, "dontshowtips"}, // every tip pop-up
};

void drawCaptions(const std::string& screen) {
    for (const Caption& c : kCaptions)
        if (screen.starts_with(c.screenPrefix))
            drawText(BackBuffer, loadFont(c.font), c.x, c.y,
                     iniGetString("data\\language.ini", "game", c.key), 0, 0, 0);
}

// Word pictures (the letter pictures side by side, a space 30 pixels wide) that some screens'
// code draws centred on a point.
struct Word {
    const char* screen;
    int x, y;        // centre
    const char* key; // in data\language.ini [game]
};
constexpr Word kWords[] = {
    {"nomovespuzzle", 430, 150, "nomoves"},
};

void drawWords(const std::string& screen) {
    for (const Word& word : kWords) {
        if (screen != word.screen) continue;
        std::vector<Sprite*> letters;
        int width = 0, height = 0;
        for (const char* c = iniGetString("data\\language.ini", "game", word.key); *c; ++c) {
            Sprite* letter = nullptr;
            if (*c != ' ') {
                char path[32];
                std::snprintf(path, sizeof path, "data\\letters\\%c.tga",
                              static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
                letter = loadSprite(path);
            }
            letters.push_back(letter);
            width += letter ? letter->width : 30;
            height = std::max(height, letter ? static_cast<int>(letter->height) : 0);
        }
        int x = word.x - width / 2;
        for (Sprite* letter : letters) {
            if (letter)
                BackBuffer->blit(x, word.y - height / 2 + (height - letter->height), letter, OP_ALPHA, 0);
            x += letter ? letter->width : 30;
        }
    }
}

const char* beneathOf(const std::string& screen) {
    const bool overGame = screen.starts_with("tip") || std::find(std::begin(kOverGame), std::end(kOverGame),
                                                                 screen) != std::end(kOverGame);
    return overGame ? "game" : "mainmenu";
}

bool isHelpPage(const std::string& screen) {
    return screen.size() > 4 && screen.compare(0, 4, "help") == 0 &&
           std::all_of(screen.begin() + 4, screen.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A layout drawn over another screen: placed away from the origin, or covering only part of
// the screen.
bool isPopup(const Dialog* d) {
    if (d->x != 0 || d->y != 0) return true;
    for (const GuiElement* c = d->firstChild; c; c = c->next) {
        const int w = c->xs ? c->xs : (c->image ? c->image->width : 0);
        const int h = c->ys ? c->ys : (c->image ? c->image->height : 0);
        if (c->x <= 0 && c->y <= 0 && w >= kWidth && h >= kHeight) return false;
    }
    return true;
}

void fillSamples(const std::string& screen, Dialog* d) {
    for (const Sample& s : kSamples)
        if (screen == s.screen)
            if (GuiElement* w = d->find(s.widget)) {
                if (s.fill == Fill::Text)
                    w->setText(s.text);
                else if (s.fill == Fill::Prompt)
                    w->setPromptText(s.text);
                else
                    w->visible = 0;
            }
}

void settle(GuiElement* e) {
    for (int i = 0; i < kSettleSteps; ++i) e->update(kStepMs);
}

// Box-filters the 800 x 600 back buffer down by `factor` into the sheet at (left, top).
void shrinkInto(Sprite* sheet, int left, int top, int factor) {
    const int w = kWidth / factor, h = kHeight / factor;
    BackBuffer->lock();
    sheet->lock();
    const int from = BackBuffer->pitch / 2, to = sheet->pitch / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const uint16_t p = BackBuffer->pixels[(y * factor + dy) * from + x * factor + dx];
                    r += p >> 11;
                    g += (p >> 5) & 63;
                    b += p & 31;
                }
            const int n = factor * factor;
            sheet->pixels[(top + y) * to + left + x] =
                static_cast<uint16_t>(((r / n) << 11) | ((g / n) << 5) | (b / n));
        }
    sheet->unlock();
    BackBuffer->unlock();
}

// Writes the sprite's first frame (its pixels are only there while it is locked).
bool writePng(const std::string& path, Sprite* s) {
    s->lock();
    const bool ok = platform::writePngRgb565(path, s->pixels, s->width, s->height, s->pitch);
    s->unlock();
    if (!ok) std::fprintf(stderr, "layoutsheet: cannot write %s\n", path.c_str());
    return ok;
}

// Every picture the layouts asked for that could not be read (its sprite stayed empty).
void reportMissingPictures() {
    for (int i = 0; i < spriteRegistryCount(); ++i)
        if (const Sprite* s = spriteRegistrySlot(i); s && s->name[0] && s->width == 0)
            std::fprintf(stderr, "layoutsheet: picture %s is missing\n", s->name);
}

// Draws the screen into the back buffer as the game shows it: a pop-up over the frozen screen
// it is opened from. Null (and nothing drawn) for a file without widgets, which is a text
// table of some screen rather than a layout.
Dialog* show(ScreenManager& manager, const std::string& screen) {
    Dialog* d = manager.open(screen.c_str(), 0);
    if (!d || !d->firstChild) return nullptr;
    fillSamples(screen, d);
    const char* under = beneathOf(screen);
    if (isPopup(d) && screen != under) {
        if (Dialog* u = manager.open(under, 1)) {
            fillSamples(under, u);
            settle(u);
        }
        d = manager.openModal(screen.c_str());
    } else {
        d = manager.activate(d);
    }
    if (d) {
        settle(d);
        d->draw(0, 0, BackBuffer);
        drawCaptions(screen);
        drawWords(screen);
    }
    return d;
}

struct Options {
    std::string root, out, overview;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--root")
            o.root = argv[i + 1];
        else if (key == "--out")
            o.out = argv[i + 1];
        else if (key == "--overview")
            o.overview = argv[i + 1];
        else
            return false;
    }
    return !o.root.empty() && !o.out.empty();
}

// The layout files' screen names, sorted so the overview keeps its order from run to run.
std::vector<std::string> screenNames(const std::string& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "data" / "menu", ec)) {
        const fs::path p = entry.path();
        std::string ext = p.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && ext == ".ini") names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: layoutsheet --root DATA_TREE --out FOLDER [--overview FILE.png]\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(o.out, ec);
    // Nothing is written through the game paths; the player's folder is a scratch one anyway,
    // so no player's own files can shadow the tree's.
    const fs::path home =
        fs::temp_directory_path(ec) / ("giftfall-layoutsheet-" + std::to_string(::getpid()));
    fs::create_directories(home, ec);
    gamepath::setRoots(o.root, home.string());

    static platform::HeadlessWindow window;
    setDisplayMode(kWidth, kHeight, 16, 0, &window);
    const std::vector<std::string> names = screenNames(o.root);

    constexpr int kFactor = 4, kColumns = 6, kLabel = 26, kGap = 8;
    const int cellW = kWidth / kFactor + kGap, cellH = kHeight / kFactor + kLabel + kGap;
    const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
    Sprite* sheet = names.empty() ? nullptr : createSprite(kColumns * cellW + kGap, rows * cellH + kGap, "");
    if (sheet) sheet->fillRect(0, 0, sheet->width, sheet->height, 0xFF101828);

    int failed = 0;
    {
        ScreenManager manager;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& screen = names[i];
            BackBuffer->fillRect(0, 0, kWidth, kHeight, 0xFF000000);
            if (isHelpPage(screen)) {
                // A page is no screen of its own: the rules panel draws it at its own origin.
                Dialog* rules = show(manager, "helpmenu");
                Dialog page;
                page.load(("data\\menu\\" + screen + ".ini").c_str(), "");
                settle(&page);
                page.draw(rules ? rules->x : 0, rules ? rules->y : 0, BackBuffer);
            } else if (!show(manager, screen)) {
                drawText(BackBuffer, loadFont(STATIC_FONT), kWidth / 2, kHeight / 2,
                         "No widgets: only what the screen's code reads or draws", 0, 0, 0);
            }
            const std::string png = (fs::path(o.out) / (screen + ".png")).string();
            if (!writePng(png, BackBuffer)) ++failed;
            if (sheet) {
                const int left = kGap + static_cast<int>(i % kColumns) * cellW;
                const int top = kGap + static_cast<int>(i / kColumns) * cellH;
                shrinkInto(sheet, left, top + kLabel, kFactor);
                drawText(sheet, loadFont(STATIC_FONT), left + kWidth / kFactor / 2, top + kLabel / 2,
                         screen.c_str(), 0, 0, 0);
            }
        }
        reportMissingPictures();
    }
    if (sheet && !o.overview.empty() && !writePng(o.overview, sheet)) ++failed;
    releaseDisplay();
    iniRelease();
    fs::remove_all(home, ec);
    std::printf("layoutsheet: %zu layouts drawn into %s\n", names.size(), o.out.c_str());
    return failed ? 1 : 0;
}
