#include "shell/app.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "config/language.h"
#include "core/gamerandom.h"
#include "core/log.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "game/gamescreen.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "platform/audio_device.h"
#include "platform/mixer.h"
#include "platform/page.h"
#include "platform/process.h"
#include "platform/video.h"
#include "render/font.h"
#include "render/graph.h"
#include "render/sprite.h"
#include "screens/levelintro.h"
#include "screens/resultpopups.h"
#include "screens/screens.h"
#include "shell/banner.h"
#include "shell/exitpage.h"
#include "shell/gamecommands.h"
#include "shell/mainloop.h"
#include "shell/ownlevelstart.h"
#include "shell/replayrun.h"
#include "shell/savewatch.h"
#include "shell/script.h"
#include "shell/settingsfile.h"
#include "shell/windowicon.h"

// The window ends the process itself when the display goes while it closes.
static_assert(kExitDisplayLost == platform::kExitDisplayLost);

namespace {

// A player's folder of its own for one run, removed at its end.
class ScratchHome {
public:
    explicit ScratchHome(bool wanted) {
        if (!wanted) return;
        std::error_code ignored;
        std::string pattern =
            (std::filesystem::temp_directory_path(ignored) / "giftfall-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path_ = pattern;
        gamepath::setRoots(gamepath::contentRoot(), path_);
    }
    ~ScratchHome() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

private:
    std::string path_;
};

constexpr const char* SETTINGS_FILE = "game.ini";
constexpr int kWinNameSize = 256;
using WindowMode = ShellOptions::WindowMode;

constexpr const char* kFonts[] = {
    "DATA\\fonts\\fontmenu.tga",  "DATA\\fonts\\fontStatic.tga", "DATA\\fonts\\font_dark.tga",
    "DATA\\fonts\\font_help.tga", "DATA\\fonts\\combo.jpg",
};

// The settings read once at start-up from game.ini [main]; the FullScreen setting goes to the
// shared one that the options screen also switches.
struct WindowSettings {
    // FullScreen as saved, and as this run started (--windowed and --fullscreen choose for one
    // run): the saved choice changes only when the player switches during the run.
    int32_t savedFullScreen = 0;
    int32_t startFullScreen = 0;
    int32_t color32 = 0;
    int32_t notCustom = 0;
    char name[kWinNameSize] = {};
    // "x", "y": the window's client area on the desktop; -1 and -1 (the default file's values)
    // or no keys before it was ever placed, the size keys then saying nothing either. "xs",
    // "ys": the size the player gave it, 0 for the fitting size. "Maximized" as it was left.
    platform::WindowPlacement placement;
    // "SmoothScaling": 1 smooth (bilinear), 0 sharp.
    bool smoothScaling = false;
};

WindowSettings readWindowSettings(WindowMode mode) {
    WindowSettings s;
    s.savedFullScreen = iniGetInt(SETTINGS_FILE, "main", "FullScreen");
    s.startFullScreen = mode == WindowMode::Saved ? s.savedFullScreen : mode == WindowMode::FullScreen;
    fullScreenSetting = s.startFullScreen;
    s.color32 = iniGetInt(SETTINGS_FILE, "main", "Color32");
    s.notCustom = iniGetInt(SETTINGS_FILE, "main", "NOTCustom");
    std::snprintf(s.name, sizeof s.name, "%s", iniGetString(SETTINGS_FILE, "main", "name"));
    platform::WindowPlacement& p = s.placement;
    const bool hasX = *iniGetString(SETTINGS_FILE, "main", "x") != '\0';
    const bool hasY = *iniGetString(SETTINGS_FILE, "main", "y") != '\0';
    p.x = iniGetInt(SETTINGS_FILE, "main", "x");
    p.y = iniGetInt(SETTINGS_FILE, "main", "y");
    p.placed = hasX && hasY && (p.x != -1 || p.y != -1);
    if (p.placed) {
        p.width = iniGetInt(SETTINGS_FILE, "main", "xs");
        p.height = iniGetInt(SETTINGS_FILE, "main", "ys");
    }
    p.maximised = iniGetInt(SETTINGS_FILE, "main", "Maximized") != 0;
    p.fullScreen = fullScreenSetting != 0;
    s.smoothScaling = iniGetInt(SETTINGS_FILE, "main", "SmoothScaling") != 0;
    return s;
}

// "Language" of game.ini [main]; without one (a first start) the language the desktop asks for.
Language startLanguage() {
    Language language = Language::English;
    if (languageFromCode(iniGetString(SETTINGS_FILE, "main", "Language"), language)) return language;
    return languageFromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

void writeWindowPlacement(const platform::WindowPlacement& p) {
    if (p.placed) {
        iniSetInt(SETTINGS_FILE, "main", "x", p.x);
        iniSetInt(SETTINGS_FILE, "main", "y", p.y);
        iniSetInt(SETTINGS_FILE, "main", "xs", p.width);
        iniSetInt(SETTINGS_FILE, "main", "ys", p.height);
    }
    iniSetInt(SETTINGS_FILE, "main", "Maximized", p.maximised ? 1 : 0);
}

// The millisecond tick count that seeds a normal run.
uint32_t tickCountMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

bool readTextFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Said when a language file older than the message lacks it.
constexpr const char* kAlreadyRunningFallback =
    "The game is already running for this player's folder: this copy stops, and the running one "
    "comes to the front.";
constexpr const char* kAlreadyRunningTitleFallback = "Already running";

// A second copy says why it stops: on standard error, and in a message box on the desktop when
// it would have opened a window.
void tellAlreadyRunning(bool desktop) {
    std::string text = iniGetString("data\\language.ini", "game", "alreadyrunning");
    std::string title = iniGetString("data\\language.ini", "game", "alreadyrunningtitle");
    if (text.empty()) text = kAlreadyRunningFallback;
    if (title.empty()) title = kAlreadyRunningTitleFallback;
    text += "\n(" + gamepath::homeRoot() + ")";
    std::fprintf(stderr, "giftfall: %s: %s\n", title.c_str(), text.c_str());
    if (desktop) platform::desktopMessageBox(text.c_str(), title.c_str());
}

// One frame of the game: the screen manager's logic and drawing, shown by the display.
class GameFrameTarget : public FrameTarget {
public:
    // The banner is drawn over every screen while it is shown.
    explicit GameFrameTarget(Banner& banner, ReplayRun* replay) : banner_(banner), replay_(replay) {}
    bool exists() const override { return screenManager() != nullptr; }
    ScreenResult update(int elapsedMs) override {
        banner_.update(elapsedMs);
        if (!replay_) return screenManager()->update(elapsedMs);
        // A replay runs its own steps: none while paused, several at a faster speed.
        for (int i = 0; i < replay_->speed(); ++i)
            if (screenManager()->update(elapsedMs) == ScreenResult::Quit) return ScreenResult::Quit;
        return ScreenResult::Continue;
    }
    void clear() override {
        // Recorded from the clear on: a frame equal to the last is neither drawn nor shown.
        beginBackBufferFrame();
        if (BackBuffer) BackBuffer->fillRect(0, 0, 800, 600, 0xFF000000);
    }
    void drawAndPresent() override {
        screenManager()->draw(0, 0, BackBuffer);
        banner_.draw(BackBuffer);
        if (endBackBufferFrame()) present();
    }

private:
    Banner& banner_;
    ReplayRun* replay_;
};

class Shell : public LoopHost, public PointerHost, public PlayHost, public ScriptTarget {
public:
    explicit Shell(const ShellOptions& options) : options_(options) {}
    // The save observer watches the whole run.
    ~Shell() override { setFileSaveObserver(nullptr); }
    int run(std::vector<ScriptCommand> script);
    // A replay to play back instead of the game, read before the run starts.
    void playReplay(Replay replay) { replayToPlay_ = std::move(replay); }
    // The same run in three parts, for a page whose frames come from the browser: start
    // (kStarted, or the exit status of a run that ends before its loop), every animation frame
    // until one returns false, then finish (the exit status).
    static constexpr int kStarted = -1;
    int start(std::vector<ScriptCommand> script);
    bool animationFrame();
    int finish();
    // Writes now what the game writes when it ends: the page may be closed without notice.
    void storeNow();

    // LoopHost
    void forwardMessage(const GuiMessage& message) override;
    void toggleFullScreen() override;
    void afterFrame() override;
    void beforePass() override;
    void activityChanged(bool active) override;
    bool gameInPlay() const override { return playRunning_; }
    // PointerHost
    bool pointerInClient() override { return pointerSeen_ && window_ && window_->pointerInside(); }
    void showSystemCursor(int show) override;
    // PlayHost
    void playRunning(bool running) override {
        playRunning_ = running;
        holdScreenSaver();
    }
    // ScriptTarget
    void queueEvent(const platform::Event& event) override;
    std::string currentScreen() override;
    bool dumpFrame(const std::string& path) override;
    bool selectPlayer(const std::string& name) override { return scriptSelectPlayer(name); }
    bool startGame(int mode, int level) override { return scriptStartGame(mode, level); }
    int computerClicks(int xy[4]) override { return scriptComputerClicks(xy); }
    bool widgetCentre(const std::string& name, int xy[2]) override { return scriptWidgetCentre(name, xy); }
    bool widgetFocused(const std::string& name) override { return scriptWidgetFocused(name); }
    bool computerKeys(std::vector<int>& keys) override { return scriptComputerKeys(keys); }
    bool loseDisplay() override;

private:
    void appInit();
    void appShutdown();
    void loadGameCursor();
    void loadWindowIcon();
    // The installed content's web page for the end of a game, if it has one.
    void openExitPage();
    void saveSettings();
    // The screensaver waits while play runs in the foreground.
    void holdScreenSaver();
    // A recorded run hears the virtual clock: the sound is mixed up to the clock's time (also
    // while the game waits in the background), the audio service run every 50 ms of it.
    void recordToClock();
    // Once a replay's outcome is known the run ends (in a window, two seconds later).
    void endReplayWhenJudged();
    // In a page the audio service runs every 50 ms from the main loop.
    void serviceAudioInPage();
    int64_t lastAudioService_ = 0;

    // First: the end signals are blocked before any thread starts.
    platform::EndRequests endRequests_;
    const ShellOptions& options_;
    WindowSettings settings_;
    std::unique_ptr<platform::Window> ownWindow_;
    platform::Window* window_ = nullptr;
    platform::HeadlessWindow* headless_ = nullptr;
    platform::SingleInstance instance_;
    std::unique_ptr<ScreenManager> manager_;
    std::unique_ptr<ScriptRunner> script_;
    // The level named by --level, until it starts.
    OwnLevelStart ownLevel_;
    std::optional<Replay> replayToPlay_;
    std::unique_ptr<ReplayRun> replay_;
    int64_t replayJudgedTicks_ = -1; // when the replay's verdict came (a window shows it a while)
    std::unique_ptr<GameFrameTarget> target_;
    std::unique_ptr<MainLoop> loop_;
    FrameRecorder* recorder_ = nullptr;
    bool cursorShown_ = true;
    bool playRunning_ = false;
    bool active_ = true;
    bool pointerSeen_ = false;
    bool scriptFailed_ = false;
    // Test runs: what the window shows must be the back buffer after every frame.
    bool checkDrawing_ = false;
    int shownFrameFailures_ = 0;
    void checkShownFrame();
    int64_t startCounter_ = 0;
    CaptureDevice* capture_ = nullptr; // the recording device, owned by the audio system
    int64_t recordStartTicks_ = 0;
    int64_t recordedFrames_ = 0;
    SaveWatch saveWatch_;
    Banner banner_;
};

void Shell::forwardMessage(const GuiMessage& message) {
    if (message.id >= GM_MOUSEMOVE && message.id <= GM_MBUTTONUP) pointerSeen_ = true;
    if (replay_) {
        // The replay plays the game; the watcher has the speed keys, and Escape ends it.
        if (message.id != GM_KEYDOWN || replay_->watcherKey(static_cast<int>(message.wParam))) return;
        if (message.wParam == VK_ESCAPE && loop_) loop_->stop();
        return;
    }
    if (manager_) manager_->handleMessage(message.id, message.wParam, message.lParam);
}

void Shell::toggleFullScreen() {
    // A page switches full screen itself: a browser allows it only inside the key's own event.
    if constexpr (platform::kInPage) return;
    fullScreenSetting = fullScreenSetting ? 0 : 1;
    // The back buffer keeps its 800 x 600; only the window changes.
    setDisplayMode(800, 600, 16, fullScreenSetting, window_);
}

void Shell::beforePass() {
    recordToClock();
    serviceAudioInPage();
    // A second start asks for this window to come forward.
    if (instance_.takeWakeRequest() && window_) window_->raise();
    if (saveWatch_.takeNotice()) tellCannotSave(banner_);
    // Closing the terminal, a logout or a kill ends the game as closing its window does: in
    // order, saving.
    if (endRequests_.take() != 0) {
        platform::Event close;
        close.type = platform::Event::Type::Close;
        queueEvent(close);
    }
}

bool Shell::loseDisplay() {
    if (!headless_) return false;
    headless_->loseDisplay();
    return true;
}

void Shell::activityChanged(bool active) {
    // In the background the game stands still, and so does its sound.
    active_ = active;
    audioPause(!active);
    holdScreenSaver();
}

void Shell::holdScreenSaver() {
    // A game paused in the background keeps the desktop from nothing.
    if (window_) window_->allowScreenSaver(!(playRunning_ && active_));
}

void Shell::recordToClock() {
    if (!capture_) return;
    const int64_t perSecond = std::max<int64_t>(window_->ticksPerSecond(), 1);
    const int64_t due = (window_->ticks() - recordStartTicks_) * Mixer::kOutputRate / perSecond;
    constexpr int64_t kServiceFrames = int64_t{Mixer::kOutputRate} * kSoundServicePeriod / 1000;
    while (recordedFrames_ < due) {
        const int64_t toService = kServiceFrames - recordedFrames_ % kServiceFrames;
        const int64_t frames = std::min(due - recordedFrames_, toService);
        capture_->render(static_cast<int>(frames));
        recordedFrames_ += frames;
        if (frames == toService) audioServicePass();
    }
}

void Shell::afterFrame() {
    // Every frame is frameMs of virtual time (the loop waits out the rest of a step when
    // frameMs is shorter).
    if (headless_) headless_->advanceClock(int64_t{options_.frameMs} * 1000);
    if (checkDrawing_) checkShownFrame();
    if (replay_) {
        endReplayWhenJudged();
        return;
    }
    ownLevel_.afterFrame(currentScreen());
    if (!script_ || script_->state() != ScriptRunner::State::Running) return;
    const int64_t nowMs = window_->ticks() * 1000 / std::max<int64_t>(window_->ticksPerSecond(), 1);
    const ScriptRunner::State state = script_->step(nowMs);
    if (state == ScriptRunner::State::Running) return;
    if (state == ScriptRunner::State::Failed) {
        std::fprintf(stderr, "giftfall: script %s\n", script_->failure().c_str());
        scriptFailed_ = true;
    }
    platform::Event close;
    close.type = platform::Event::Type::Close;
    queueEvent(close);
}

void Shell::endReplayWhenJudged() {
    if (replay_->verdict() == ReplayRun::Verdict::Running) return;
    const int64_t now = window_->ticks();
    if (replayJudgedTicks_ < 0) replayJudgedTicks_ = now;
    constexpr int64_t kShownMs = 2000;
    if (!headless_ &&
        (now - replayJudgedTicks_) * 1000 < kShownMs * std::max<int64_t>(window_->ticksPerSecond(), 1))
        return;
    platform::Event close;
    close.type = platform::Event::Type::Close;
    queueEvent(close);
}

void Shell::queueEvent(const platform::Event& event) {
    if (headless_) {
        headless_->queueEvent(event);
        return;
    }
    // A real window's own queue belongs to the desktop: a script's input goes straight on.
    GuiMessage message;
    if (toGuiMessage(event, message)) forwardMessage(message);
    if (event.type == platform::Event::Type::Close && loop_) loop_->stop();
}

void Shell::checkShownFrame() {
    const std::vector<uint16_t>& shown = headless_->lastFrame();
    if (!BackBuffer || !BackBuffer->lpSurface || shown.empty()) return;
    const Surface& s = *BackBuffer->lpSurface;
    const int width = headless_->frameWidth(), height = headless_->frameHeight();
    if (width != s.width || height != s.height) return;
    for (int y = 0; y < height; ++y)
        if (std::memcmp(shown.data() + static_cast<size_t>(y) * width,
                        reinterpret_cast<const uint8_t*>(s.memory.get()) + static_cast<size_t>(y) * s.pitch,
                        static_cast<size_t>(width) * 2) != 0) {
            ++shownFrameFailures_;
            return;
        }
}

bool Shell::dumpFrame(const std::string& path) {
    if (headless_) return headless_->writeLastFramePng(path);
    return writeBackBufferPng(path);
}

void Shell::showSystemCursor(int show) {
    const bool wanted = show != 0;
    if (wanted == cursorShown_) return;
    cursorShown_ = wanted;
    if (window_) window_->showPointer(wanted);
}

std::string Shell::currentScreen() {
    Dialog* screen = manager_ ? manager_->current() : nullptr;
    return screen ? screen->name : "";
}

void Shell::loadGameCursor() {
    std::vector<uint8_t> bytes;
    platform::CursorImage image;
    const bool read = fileLoadWhole("DATA\\game.cur", bytes) == kFileOk;
    const bool loaded = read && platform::parseCursorFile(bytes.data(), bytes.size(), image);
    GF_LOG_CHECK(read && !loaded, static_cast<int32_t>(bytes.size()),
                 "parseCursorFile(\"DATA\\\\game.cur\")");
    // A missing or broken file leaves the desktop's default pointer.
    window_->setPointerImage(loaded ? image : platform::CursorImage{});
}

void Shell::loadWindowIcon() {
    platform::IconImage icon;
    // Without the picture the desktop shows its generic icon.
    if (loadIconPicture(kWindowIconPicture, icon)) window_->setIcon(icon);
}

void Shell::openExitPage() {
    // A scripted run never starts desktop programs.
    if (headless_ || script_) return;
    const std::string address = exitPageAddress();
    GF_LOG_CHECK(!address.empty() && !platform::openWebAddress(address), 1,
                 "((UINT)ShellExecute(NULL, \"open\", url , NULL, NULL, SW_NORMAL))<32");
}

void Shell::appInit() {
    initTrigTables();
    ScreenManager::keyHistoryReset();
    setDisplayMode(800, 600, 16, fullScreenSetting, window_);
    present();
    if (headless_ && !options_.recordPath.empty()) {
        auto device = std::make_unique<CaptureDevice>();
        capture_ = device.get();
        recordStartTicks_ = window_->ticks();
        audioInitWithDevice(std::move(device), false);
    } else if (headless_ && !std::getenv("SDL_AUDIODRIVER")) {
        // Silent unless an SDL audio driver is named (the dummy one runs the real mixing thread).
        audioInitWithDevice(createNullAudioDevice(), platform::kThreadsAvailable);
    } else
        audioInit(window_);
    loadSoundLibrary("DATA\\SOUND\\sound.ini");
    loadCurrentPlayer();
    for (const char* font : kFonts) loadFont(font);
    audioStartupVolumes();
    loadHighScores();
    // The first frame's time runs from here: the screens' creation below counts as game time.
    startCounter_ = window_->ticks();
    manager_ = std::make_unique<ScreenManager>();
    manager_->load("", "");
    manager_->setPointerHost(this);
    manager_->setPlayHost(this);
    startParticleSystem();
    registerMenuScreens();
    registerGameScreen();
    registerLevelIntro();
    registerResultPopups();
    manager_->open("splash", 1);
}

bool Shell::animationFrame() {
    if (!headless_) return loop_->animationFrame();
    // A scripted run in a page keeps its virtual clock, as it does without a page: it runs as
    // many passes as fit in a share of the animation frame, and the page stays responsive.
    constexpr auto kShare = std::chrono::milliseconds(12);
    const auto until = std::chrono::steady_clock::now() + kShare;
    while (std::chrono::steady_clock::now() < until)
        if (!loop_->pass()) return false;
    return true;
}

void Shell::storeNow() {
    if (!window_) return;
    saveSettings();
    saveHighScores();
}

void Shell::serviceAudioInPage() {
    // Without threads nobody else runs the audio service (fades, music streaming).
    if (platform::kThreadsAvailable || capture_ || !window_) return;
    const int64_t now = window_->ticks(), perSecond = std::max<int64_t>(window_->ticksPerSecond(), 1);
    if ((now - lastAudioService_) * 1000 < int64_t{kSoundServicePeriod} * perSecond) return;
    lastAudioService_ = now;
    audioServicePass();
}

void Shell::saveSettings() {
    iniSetInt(SETTINGS_FILE, "main", "NOTCustom", notCustomSetting);
    iniSetInt(SETTINGS_FILE, "main", "FullScreen",
              fullScreenSetting == settings_.startFullScreen ? settings_.savedFullScreen : fullScreenSetting);
    iniSetInt(SETTINGS_FILE, "main", "Color32", settings_.color32);
    iniSetString(SETTINGS_FILE, "main", "Language", languageCode(currentLanguage()));
    audioSaveVolumes();
    // Read before the display lets go of full screen.
    writeWindowPlacement(window_->placement());
    iniSetInt(SETTINGS_FILE, "main", "SmoothScaling", window_->smoothScaling() ? 1 : 0);
}

void Shell::appShutdown() {
    manager_.reset();
    stopParticleSystem();
    if (!BackBuffer) return;
    saveHighScores();
    recordToClock();
    if (capture_ && !capture_->writeWave(options_.recordPath))
        std::fprintf(stderr, "giftfall: cannot write '%s'\n", options_.recordPath.c_str());
    capture_ = nullptr;
    audioShutdown();
    releaseDisplay();
    iniRelease();
    openExitPage();
}

int Shell::run(std::vector<ScriptCommand> script) {
    const int early = start(std::move(script));
    if (early != kStarted) return early;
    loop_->run();
    return finish();
}

int Shell::start(std::vector<ScriptCommand> script) {
    settings_ = readWindowSettings(options_.windowMode);
    notCustomSetting = settings_.notCustom;
    setLanguage(startLanguage());
    seedGameRandom(options_.seeded ? options_.seed : tickCountMs());
    // A level named on the command line is read and checked before anything starts.
    if (std::string problem; !options_.levelPath.empty() && !ownLevel_.read(options_.levelPath, problem)) {
        tellOwnLevelRefused(problem, !options_.headless && !options_.headlessWindow);
        return kExitBadArguments;
    }

    std::error_code ignored;
    std::filesystem::create_directories(gamepath::homeRoot(), ignored);
    const platform::InstanceLock lock = instance_.acquire(gamepath::homeRoot());
    if (lock == platform::InstanceLock::OtherCopy) {
        // The running copy has been woken instead.
        tellAlreadyRunning(!options_.headless && !options_.headlessWindow);
        return kExitAlreadyRunning;
    }
    // What a killed run left half saved is finished or dropped before anything is read.
    if (instance_.holdsLock()) fileRecoverSaves();
    // Settings left unreadable or out of range are mended before anything uses them.
    if (instance_.holdsLock() && mendSettingsFile()) {
        settings_ = readWindowSettings(options_.windowMode);
        notCustomSetting = settings_.notCustom;
        setLanguage(startLanguage());
    }
    setFileSaveObserver(&saveWatch_);
    // Without the lock another copy may be writing: this one keeps its hands off the files.
    if (lock == platform::InstanceLock::Unavailable) saveWatch_.refuseSaves();
    if (saveWatch_.refusing() || !fileCanSave()) saveWatch_.cannotSave();

    if (options_.headlessWindow) {
        window_ = options_.headlessWindow;
        options_.headlessWindow->place(settings_.placement);
    } else if (options_.headless) {
        auto headless = std::make_unique<platform::HeadlessWindow>();
        headless->place(settings_.placement);
        ownWindow_ = std::move(headless);
    } else {
        ownWindow_ = platform::openWindow(settings_.name, settings_.placement);
    }
    if (ownWindow_) window_ = ownWindow_.get();
    GF_LOG_CHECK(!window_, 1,
                 "!( gb_hWnd = CreateWindow( WinName, WinName, WS_POPUP | WS_VISIBLE, dwPosX,dwPosY, "
                 "dwScrX,dwScrY, NULL, NULL, NULL, NULL ) )");
    if (!window_) return 0;
    // Without a display the run is a scripted one whatever asked for it: time is virtual. A
    // script in a real window runs on the real clock.
    headless_ = dynamic_cast<platform::HeadlessWindow*>(window_);
    std::string seamError;
    if (headless_ && !saveWatch_.useTestSeams(seamError)) {
        std::fprintf(stderr, "giftfall: %s\n", seamError.c_str());
        return kExitBadArguments;
    }
    if ((headless_ || !options_.scriptPath.empty()) && !replayToPlay_)
        script_ = std::make_unique<ScriptRunner>(std::move(script), *this);

    window_->setSmoothScaling(settings_.smoothScaling);
    appInit();
    // Test runs may draw every frame in full as well and fail when what was skipped, drawn in
    // part or shown differs.
    const char* checkDrawing = std::getenv("GIFTFALL_TEST_CHECK_DRAWING");
    recorder_ = backBufferRecorder();
    checkDrawing_ = headless_ && recorder_ && checkDrawing && std::string(checkDrawing) == "1";
    if (checkDrawing_) recorder_->setChecking(true);
    loadGameCursor();
    loadWindowIcon();
    if (replayToPlay_) {
        replay_ = std::make_unique<ReplayRun>(std::move(*replayToPlay_));
        replayToPlay_.reset();
        replay_->start();
    }
    target_ = std::make_unique<GameFrameTarget>(banner_, replay_.get());
    loop_ = std::make_unique<MainLoop>(*window_, *target_, *this, startCounter_);
    return kStarted;
}

int Shell::finish() {
    loop_.reset();
    target_.reset();

    // Without a display the game still ends in order: the game screen saves as it goes, then
    // the settings and the high scores.
    const bool displayLost = window_->displayLost();
    GF_LOG_CHECK(displayLost, 1, "window_->displayLost()");
    if (recorder_ && recorder_->checkFailures() > 0) {
        std::fprintf(stderr,
                     "giftfall: %d frames skipped or drawn in part differed from their full drawing\n",
                     recorder_->checkFailures());
        scriptFailed_ = true;
    }
    if (shownFrameFailures_ > 0) {
        std::fprintf(stderr, "giftfall: %d frames shown differed from the back buffer\n",
                     shownFrameFailures_);
        scriptFailed_ = true;
    }
    int replayCode = 0;
    if (replay_) {
        if (replay_->verdict() == ReplayRun::Verdict::Running) {
            std::printf("replay: stopped before its end\n");
        } else {
            const bool same = replay_->verdict() == ReplayRun::Verdict::Same;
            std::fprintf(same ? stdout : stderr, "replay: %s\n", replay_->report().c_str());
            replayCode = same ? 0 : kExitReplayDiffers;
        }
    }
    saveSettings();
    appShutdown();
    ownWindow_.reset();
    window_ = nullptr;
    headless_ = nullptr;
    if (displayLost) return kExitDisplayLost;
    if (replayCode != 0) return replayCode;
    return scriptFailed_ ? kExitScriptFailed : 0;
}

struct OptionSyntax {
    const char* name;
    const char* argument; // null: a flag
    const char* help;
};

constexpr OptionSyntax kOptions[] = {
    {"--windowed", nullptr, "play in a window this time (the saved choice stays)"},
    {"--fullscreen", nullptr, "play full screen this time (the saved choice stays)"},
    {"--help", nullptr, "print this and exit"},
    {"--version", nullptr, "print the version and exit"},
    {"--level", "FILE", "play a level of your own, written as text"},
    {"--headless", nullptr, "no window or sound card, a virtual clock (no script: one frame)"},
    {"--seed", "N", "seed the random generator with N instead of the clock"},
    {"--script", "FILE", "play a script of input and checks (implies --headless)"},
    {"--frame-ms", "MS", "virtual time per frame of a headless run (default 20)"},
    {"--window", nullptr, "with --script: play it in a real window on the real clock"},
    {"--record", "FILE", "write the sound of a headless run to a WAVE file"},
    {"--replay", "FILE", "play a replay (1, 2, 4: speed, Space: pause; --headless: its outcome)"},
};

bool parseUnsigned(const char* text, uint32_t& out, uint32_t max) {
    if (!text || !*text || *text == '-') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

} // namespace

std::string commandLineHelp() {
    std::string help = "usage: giftfall [options]\n";
    for (const OptionSyntax& option : kOptions) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-12s %-4s %s\n", option.name,
                      option.argument ? option.argument : "", option.help);
        help += line;
    }
    return help + scriptHelp() +
           "Player files: $XDG_DATA_HOME/giftfall (~/.local/share/giftfall). See giftfall(6).\n";
}

std::string versionLine() { return "giftfall " GIFTFALL_VERSION; }

bool parseCommandLine(int argc, const char* const* argv, ShellOptions& out, std::string& error) {
    out = ShellOptions{};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const OptionSyntax* option = nullptr;
        for (const OptionSyntax& o : kOptions)
            if (arg == o.name) option = &o;
        if (!option) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        const char* value = nullptr;
        if (option->argument) {
            if (i + 1 >= argc) {
                error = arg + " needs " + option->argument;
                return false;
            }
            value = argv[++i];
        }
        uint32_t number = 0;
        if (arg == "--help") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--windowed") {
            out.windowMode = WindowMode::Windowed;
        } else if (arg == "--fullscreen") {
            out.windowMode = WindowMode::FullScreen;
        } else if (arg == "--window") {
            out.window = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--seed") {
            if (!parseUnsigned(value, number, UINT32_MAX)) {
                error = "bad seed '" + std::string(value) + "'";
                return false;
            }
            out.seeded = true;
            out.seed = number;
        } else if (arg == "--script") {
            out.scriptPath = value;
            out.headless = true;
        } else if (arg == "--replay") {
            out.replayPath = value;
        } else if (arg == "--record") {
            out.recordPath = value;
            out.headless = true;
        } else if (arg == "--level") {
            out.levelPath = value;
        } else if (arg == "--frame-ms") {
            if (!parseUnsigned(value, number, 1000) || number < 1) {
                error = "bad frame time '" + std::string(value) + "'";
                return false;
            }
            out.frameMs = static_cast<int>(number);
        }
    }
    // A script alone means a headless run; with --window it plays in a real window.
    if (out.window) out.headless = false;
    return true;
}

int runGame(const ShellOptions& options) {
    std::vector<ScriptCommand> script;
    if (!options.scriptPath.empty()) {
        std::string text, error;
        if (!readTextFile(options.scriptPath, text)) {
            std::fprintf(stderr, "giftfall: cannot read script '%s'\n", options.scriptPath.c_str());
            return kExitBadArguments;
        }
        if (!parseScript(text, script, error)) {
            std::fprintf(stderr, "giftfall: script %s\n", error.c_str());
            return kExitBadArguments;
        }
    }
    if constexpr (platform::kInPage) {
        // The page's animation frames drive the game after main has returned: the run lives on
        // the heap for the life of the page.
        struct PageRun {
            ShellOptions options;
            Shell shell{options};
        };
        auto* run = new PageRun{options};
        const int early = run->shell.start(std::move(script));
        if (early != Shell::kStarted) {
            logClose();
            platform::pageRunEnded(early);
            return early;
        }
        platform::setPageHiddenHandler([run] { run->shell.storeNow(); });
        platform::setPageQueries(
            {[run] { return run->shell.currentScreen(); },
             [run](int xy[4]) { return run->shell.computerClicks(xy); },
             [run](const std::string& name, int xy[2]) { return run->shell.widgetCentre(name, xy); }});
        platform::runOnAnimationFrames([run] {
            if (run->shell.animationFrame()) return true;
            const int code = run->shell.finish();
            logClose();
            platform::pageRunEnded(code);
            return false;
        });
        return 0;
    }
    // A replay is read before anything starts, and plays in a scratch player's folder: it never
    // touches the player's saves, and runs beside the game.
    Replay replay;
    if (std::string error;
        !options.replayPath.empty() && !ReplayRun::load(options.replayPath, replay, error)) {
        std::fprintf(stderr, "giftfall: %s\n", error.c_str());
        return kExitReplayRefused;
    }
    ScratchHome scratch(!options.replayPath.empty());
    int code = 0;
    {
        Shell shell(options);
        if (!options.replayPath.empty()) shell.playReplay(std::move(replay));
        code = shell.run(std::move(script));
    }
    // The run's log ends with it: a next run in this process starts its own, in its own folder.
    logClose();
    return code;
}
