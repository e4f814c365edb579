// Headless scripts from arbitrary bytes: the parser either refuses with "line N: ..." and no
// commands, or gives commands of known lines; a parsed script then runs to its end against a
// stand-in game whose screen, widgets and computer player change as it goes, and every pointer
// event it sends stays inside the 800 x 600 picture.
#include "shell/script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/video.h"

namespace {

constexpr const char* kScreens[] = {"logo", "mainmenu", "game", "readyintro", "levelcomplete"};
constexpr int kFrames = 3000;

// A game that answers from a counter of the events it was sent: the screens follow one another,
// a widget takes the pointer once it has been moved onto, the computer player has one or two
// clicks or none.
class StandInGame : public ScriptTarget {
public:
    void queueEvent(const platform::Event& event) override {
        ++events;
        const bool pointer = event.type == platform::Event::Type::MouseMove ||
                             event.type == platform::Event::Type::MouseDown ||
                             event.type == platform::Event::Type::MouseUp;
        if (pointer && (event.x < 0 || event.x >= platform::kFrameWidth || event.y < 0 ||
                        event.y >= platform::kFrameHeight))
            abort();
        if (event.type == platform::Event::Type::MouseMove) pointerMoved = true;
    }
    std::string currentScreen() override { return kScreens[(events / 7) % std::size(kScreens)]; }
    bool dumpFrame(const std::string& path) override { return path.size() % 2 == 0; }
    bool selectPlayer(const std::string& name) override { return !name.empty(); }
    bool startGame(int mode, int level) override { return mode != 4 || level == 0; }
    int computerClicks(int xy[4]) override {
        const int clicks = static_cast<int>(++looks % 3);
        for (int i = 0; i < 2 * clicks; ++i) xy[i] = (i % 2 ? 599 : 799) - static_cast<int>(looks % 100);
        return clicks;
    }
    bool widgetCentre(const std::string& name, int xy[2]) override {
        xy[0] = static_cast<int>(name.size() * 37 % 800);
        xy[1] = static_cast<int>(name.size() * 53 % 600);
        return name.size() % 3 != 0;
    }
    bool widgetFocused(const std::string&) override { return pointerMoved; }

    uint64_t events = 0;
    uint64_t looks = 0;
    bool pointerMoved = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands(1);
    std::string error;
    if (!parseScript(text, commands, error)) {
        if (!commands.empty() || error.rfind("line ", 0) != 0) abort();
        return 0;
    }
    int lines = 1;
    for (char c : text) lines += c == '\n';
    for (const ScriptCommand& c : commands)
        if (c.line < 1 || c.line > lines) abort();

    StandInGame game;
    ScriptRunner runner(std::move(commands), game);
    // Frames of 20 ms, then ever longer ones, so that waits of up to a day come to an end.
    int64_t now = 0;
    ScriptRunner::State state = ScriptRunner::State::Running;
    for (int frame = 0; frame < kFrames && state == ScriptRunner::State::Running; ++frame) {
        state = runner.step(now);
        now += frame < kFrames / 2 ? 20 : int64_t{20} << ((frame - kFrames / 2) / 50);
    }
    if (state == ScriptRunner::State::Failed && runner.failure().rfind("line ", 0) != 0) abort();
    if (state != ScriptRunner::State::Failed && !runner.failure().empty()) abort();
    return 0;
}
