// A layout file of arbitrary bytes loaded as a dialog, then driven: the pointer over every
// widget, clicks, drags, typed keys, logic steps, drawing and the static layer.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "gui/element.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "platform/video.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace {

// The headless window handed to setDisplayMode on every input; it stays alive for the whole
// process.
platform::HeadlessWindow window;
std::string scratch;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The process id in the folder name keeps parallel fuzzing processes from sharing files.
    scratch = std::filesystem::temp_directory_path().string() + "/giftfall-fuzz-layout-" +
              std::to_string(::getpid());
    std::filesystem::create_directories(scratch + "/content");
    // Removes the whole scratch tree, every written layout included, when the process exits.
    std::atexit([] { std::filesystem::remove_all(scratch); });
    gamepath::setRoots(scratch + "/content", scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh registry each time: fuzzed picture names must not pile up.
    setDisplayMode(800, 600, 16, 0, &window);
    // The input's bytes stand as the layout of the dialog named "fuzz" that the manager opens
    // below.
    fileSaveWhole("data\\menu\\fuzz.ini", data, size);
    // Dropped so this input's bytes are read rather than anything cached from the previous input.
    gamepath::forgetCache();
    iniRelease();
    {
        // Scoped so the manager, and the dialog it opened, are gone before releaseDisplay runs.
        ScreenManager manager;
        Dialog* dialog = manager.open("fuzz", 1);
        if (dialog) {
            for (GuiElement* e = dialog->firstChild; e; e = e->next) {
                // Centre of the widget: x 100 and xs 50 give 125.
                const int32_t at = packPoint(e->x + e->xs / 2, e->y + e->ys / 2);
                manager.handleMessage(GM_MOUSEMOVE, 0, at);
                manager.handleMessage(GM_LBUTTONDOWN, MK_LBUTTON, at);
                // A drag to 40 pixels left of the widget's corner, which for widgets near the left
                // edge lies off the screen.
                manager.handleMessage(GM_MOUSEMOVE, MK_LBUTTON, packPoint(e->x - 40, e->y + 3));
                manager.handleMessage(GM_LBUTTONUP, 0, at);
                for (int c : {0x61, 0x62, 0xE9, 0x01})
                    manager.handleMessage(GM_CHAR, static_cast<uint32_t>(c), 0);
                for (int k : {VK_LEFT, VK_BACK, VK_DELETE, VK_END, VK_HOME})
                    manager.handleMessage(GM_KEYDOWN, static_cast<uint32_t>(k), 0);
            }
            // Thirty steps of 20 give 600 of update time.
            for (int step = 0; step < 30; ++step) manager.update(20);
            manager.draw(0, 0, BackBuffer);
            dialog->renderStatic(1);
            dialog->drawDynamic(0, 0, BackBuffer);
        }
    }
    releaseDisplay();
    return 0;
}
