// The SDL2 backend of the game window. With a GPU the 800 x 600 picture is streamed into an
// RGB565 texture and scaled by SDL's logical size (aspect kept, black bars), SDL mapping the
// pointer back; where SDL's only renderer draws in software, the picture is scaled into the
// window's own surface by our code instead, and the pointer mapped back the same way.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "core/log.h"
#include "platform/displaywatch.h"
#include "platform/gamepad_sdl.h"
#include "platform/gpuprobe.h"
#include "platform/letterbox.h"
#include "platform/video.h"

namespace platform {
namespace {

// The open SDL window, so that a message box can have an owner; null when none is open.
SDL_Window* gOpenWindow = nullptr;

// An SDL surface over straight ARGB pixels (not copied); null when the size does not match.
SDL_Surface* wrapPixels(const std::vector<uint32_t>& pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), width, height, 32,
                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
}

struct KeyName {
    SDL_Keycode sdl;
    int vk;
};

// Keys that do not map by their character: Windows virtual-key codes by SDL keycode.
constexpr KeyName kKeyTable[] = {
    {SDLK_RETURN, 0x0D},       {SDLK_KP_ENTER, 0x0D},  {SDLK_ESCAPE, 0x1B},      {SDLK_BACKSPACE, 0x08},
    {SDLK_TAB, 0x09},          {SDLK_SPACE, 0x20},     {SDLK_PAUSE, 0x13},       {SDLK_CAPSLOCK, 0x14},
    {SDLK_PAGEUP, 0x21},       {SDLK_PAGEDOWN, 0x22},  {SDLK_END, 0x23},         {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},         {SDLK_UP, 0x26},        {SDLK_RIGHT, 0x27},       {SDLK_DOWN, 0x28},
    {SDLK_INSERT, 0x2D},       {SDLK_DELETE, 0x2E},    {SDLK_LSHIFT, 0x10},      {SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},        {SDLK_RCTRL, 0x11},     {SDLK_LALT, 0x12},        {SDLK_RALT, 0x12},
    {SDLK_KP_0, 0x60},         {SDLK_KP_1, 0x61},      {SDLK_KP_2, 0x62},        {SDLK_KP_3, 0x63},
    {SDLK_KP_4, 0x64},         {SDLK_KP_5, 0x65},      {SDLK_KP_6, 0x66},        {SDLK_KP_7, 0x67},
    {SDLK_KP_8, 0x68},         {SDLK_KP_9, 0x69},      {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D},     {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F},   {SDLK_F1, 0x70},
    {SDLK_F2, 0x71},           {SDLK_F3, 0x72},        {SDLK_F4, 0x73},          {SDLK_F5, 0x74},
    {SDLK_F6, 0x75},           {SDLK_F7, 0x76},        {SDLK_F8, 0x77},          {SDLK_F9, 0x78},
    {SDLK_F10, 0x79},          {SDLK_F11, 0x7A},       {SDLK_F12, 0x7B},         {SDLK_SEMICOLON, 0xBA},
    {SDLK_EQUALS, 0xBB},       {SDLK_COMMA, 0xBC},     {SDLK_MINUS, 0xBD},       {SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, 0xBF},        {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

int virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    for (const KeyName& k : kKeyTable)
        if (k.sdl == key) return k.vk;
    return 0;
}

Event::Button buttonOf(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return Event::Left;
    case SDL_BUTTON_RIGHT: return Event::Right;
    case SDL_BUTTON_MIDDLE: return Event::Middle;
    default: return Event::None;
    }
}

int clampTo(int v, int limit) { return v < 0 ? 0 : (v >= limit ? limit - 1 : v); }

// Names of OpenGL implementations that rasterise on the CPU (Mesa's).
constexpr const char* kSoftwareGl[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};

// Whether `renderer` draws on the CPU: SDL's software renderer, or OpenGL without a GPU.
bool drawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (!info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    // The renderer has just made its context current: OpenGL names who draws.
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    if (!name) return false;
    for (const char* software : kSoftwareGl)
        if (SDL_strstr(name, software)) return true;
    return false;
}

// How frames reach the screen: "surface" or "renderer" in $GIFTFALL_PRESENT forces one, for
// trying either on any machine; otherwise the renderer unless it draws in software. A machine
// without a GPU's device files goes straight to the surface: making a renderer there would only
// load OpenGL (tens of megabytes that stay resident) to learn that it draws on the CPU.
enum class PresentPath { Choose, Renderer, Surface };

PresentPath requestedPath() {
    const char* value = std::getenv("GIFTFALL_PRESENT");
    if (value && SDL_strcasecmp(value, "surface") == 0) return PresentPath::Surface;
    if (value && SDL_strcasecmp(value, "renderer") == 0) return PresentPath::Renderer;
    return PresentPath::Choose;
}

// The usable area of every display (without panels and docks), the primary first.
std::vector<AreaRect> usableDisplays() {
    std::vector<AreaRect> displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        displays.push_back({r.x, r.y, r.w, r.h});
    }
    return displays;
}

bool sameSize(const AreaRect& a, const AreaRect& b) { return a.w == b.w && a.h == b.h; }
bool sameArea(const AreaRect& a, const AreaRect& b) { return a.x == b.x && a.y == b.y && sameSize(a, b); }

class SdlWindow final : public Window {
public:
    ~SdlWindow() override {
        if (gOpenWindow == window_) gOpenWindow = nullptr;
        // A display that has gone takes its window with it; SDL would only talk to the void.
        if (!closeDisplay(kExitDisplayLost)) return;
        if (cursor_) SDL_FreeCursor(cursor_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const char* title, const WindowPlacement& placement) {
        // The window's own surface, wherever it is used (ours, SDL's software renderer), goes
        // to the desktop directly instead of through an OpenGL texture SDL would make for it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(__EMSCRIPTEN__)
        // The page's canvas keeps the picture's own size and the page scales it; the browser
        // lets a page go full screen only when the player asks (Alt+Enter, the page's button).
        const PlacedWindow where{{0, 0, kFrameWidth, kFrameHeight}, false};
        const Uint32 flags = 0;
#else
        const PlacedWindow where =
            placeWindow(placement, usableDisplays(), WindowFrame{}, kFrameWidth, kFrameHeight);
        const Uint32 flags = SDL_WINDOW_RESIZABLE |
                             (placement.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                             (placement.maximised ? SDL_WINDOW_MAXIMIZED : 0);
#endif
        window_ = SDL_CreateWindow(title, where.area.x, where.area.y, where.area.w, where.area.h, flags);
        GF_LOG_CHECK(!window_, 1,
                     "!( window_ = SDL_CreateWindow( title, where.area.x, where.area.y, where.area.w, "
                     "where.area.h, flags ) )");
        if (!window_) return false;
        SDL_SetWindowMinimumSize(window_, kFrameWidth / 2, kFrameHeight / 2);
        windowed_ = {where.area, where.playerSize};
        previous_ = windowed_;
        fullScreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        settleFrom(placement);
        const PresentPath path = requestedPath();
        if (path == PresentPath::Renderer || (path == PresentPath::Choose && gpuLikely())) {
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
            GF_LOG_CHECK(!renderer_, 1, "!( renderer_ = SDL_CreateRenderer( window_, -1, 0 ) )");
        }
        if (renderer_ && path == PresentPath::Choose && drawsInSoftware(renderer_)) {
            // Software OpenGL spends most of a core pushing each frame through its pipeline;
            // the window's own surface costs a scaled copy and the desktop's blit.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (renderer_) {
            const int logical = SDL_RenderSetLogicalSize(renderer_, kFrameWidth, kFrameHeight);
            GF_LOG_CHECK(logical != 0, logical,
                         "SDL_RenderSetLogicalSize( renderer_, kFrameWidth, kFrameHeight )");
        }
        gOpenWindow = window_;
        // SDL holds the screensaver off from the start; the menus let the desktop have it.
        SDL_EnableScreenSaver();
        SDL_StartTextInput();
        // Last: making a renderer may give the window a new desktop window of its own.
        watchDisplay(window_);
        return true;
    }

    void raise() override {
        if (displayGone()) return;
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    bool pointerInside() const override { return pointerInside_; }

    void setFullScreen(bool fullScreen) override {
        if (fullScreen == fullScreen_ || displayGone()) return;
        const int result = SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        GF_LOG_CHECK(result != 0, result,
                     "SDL_SetWindowFullscreen( window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0 )");
        if (result != 0) return;
        if (!fullScreen && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
            // Back from full screen: the place and size the window had before, placed again
            // once the desktop has framed it anew.
            SDL_SetWindowSize(window_, windowed_.area.w, windowed_.area.h);
            SDL_SetWindowPosition(window_, windowed_.area.x, windowed_.area.y);
            settleFrom(placementOf(windowed_));
        }
        fullScreen_ = fullScreen;
    }
    bool fullScreen() const override { return fullScreen_; }

    WindowPlacement placement() const override {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        WindowPlacement p = placementOf(plainWindow(flags) ? noted(liveArea()) : windowed_);
        p.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        p.fullScreen = fullScreen_;
        return p;
    }

    void setSmoothScaling(bool smooth) override {
        if (smooth == smooth_) return;
        smooth_ = smooth;
        if (texture_) SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        paint();
    }
    bool smoothScaling() const override { return smooth_; }

    void allowScreenSaver(bool allow) override {
        if (allow)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    bool screenSaverAllowed() const override { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

    using Window::present;
    bool present(const uint16_t* pixels, int width, int height, int pitchBytes,
                 ChangedRects changed) override {
        if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 2) return false;
        if (displayGone()) return false;
        if (!frame_.replace(pixels, width, height, pitchBytes, changed)) return true;
        ++framesPresented_;
        changedRects_.assign(changed.rects, changed.rects + (changed.rects ? changed.count : 0));
        const bool shown = renderer_ ? paintTexture() : paintSurface(true);
        changedRects_.clear();
        return shown;
    }
    int framesPresented() const override { return framesPresented_; }

    bool pollEvent(Event& event) override {
        if (settling_) settlePlacement();
        pads_.repeat(pending_);
        SDL_Event e;
        while (pending_.empty() && !displayGone() && SDL_PollEvent(&e)) translate(e);
        if (pending_.empty()) return false;
        event = pending_.front();
        pending_.pop_front();
        return true;
    }

    void waitEvent(int timeoutMs) override {
        if (!pending_.empty() || displayGone()) return;
        // A held pad direction repeats on time, as a held key does.
        const int64_t repeatMs = pads_.msToRepeat();
        if (repeatMs >= 0 && repeatMs < timeoutMs) timeoutMs = static_cast<int>(repeatMs);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeoutMs)) translate(e);
    }

    void showPointer(bool show) override {
        if (!displayGone()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

    void setPointerImage(const CursorImage& image) override {
        if (displayGone()) return;
        SDL_Cursor* fresh = nullptr;
        if (SDL_Surface* surface = wrapPixels(image.pixels, image.width, image.height)) {
            fresh = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
            SDL_FreeSurface(surface);
        }
        SDL_SetCursor(fresh ? fresh : SDL_GetDefaultCursor());
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = fresh;
    }

    void setIcon(const IconImage& icon) override {
        // SDL copies the pixels into the window's icon property.
        if (SDL_Surface* surface = wrapPixels(icon.pixels, icon.width, icon.height)) {
            SDL_SetWindowIcon(window_, surface);
            SDL_FreeSurface(surface);
        }
    }

    int64_t ticks() override { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
    int64_t ticksPerSecond() override { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }
    void sleep(int milliseconds) override {
        SDL_Delay(milliseconds > 0 ? static_cast<Uint32>(milliseconds) : 0);
    }
    bool headless() const override { return false; }
    bool displayLost() const override { return displayGone(); }

private:
    // The window's place while it is neither maximised nor full screen, and whether its size is
    // the player's (or still the fitting one it opened with).
    struct Windowed {
        AreaRect area;
        bool playerSize = false;
    };

    AreaRect liveArea() const {
        AreaRect area;
        SDL_GetWindowPosition(window_, &area.x, &area.y);
        SDL_GetWindowSize(window_, &area.w, &area.h);
        return area;
    }
    static bool plainWindow(Uint32 flags) {
        return !(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED));
    }
    static WindowPlacement placementOf(const Windowed& windowed) {
        WindowPlacement p;
        p.placed = true;
        p.x = windowed.area.x;
        p.y = windowed.area.y;
        p.width = windowed.playerSize ? windowed.area.w : 0;
        p.height = windowed.playerSize ? windowed.area.h : 0;
        return p;
    }
    // The windowed place once the window stands at `area`: a size other than the one noted
    // is the player's.
    Windowed noted(const AreaRect& area) const {
        return {area, windowed_.playerSize || !sameSize(area, windowed_.area)};
    }
    void noteWindowed() {
        if (!plainWindow(SDL_GetWindowFlags(window_))) return;
        const AreaRect area = liveArea();
        if (sameArea(area, windowed_.area)) return;
        previous_ = windowed_;
        windowed_ = noted(area);
    }
    // The desktop puts its frame (title bar, borders) around a new window where the window was
    // asked to be, and says how large the frame is only after that: until then the window is
    // placed again as the frame becomes known, so that its client area stands where it was
    // left and a fitted window fits whole. A desktop that draws no frame leaves it as it is.
    void settleFrom(const WindowPlacement& placement) {
        asked_ = placement;
        settleStart_ = ticks();
        settleMoves_ = 0;
        settling_ = true;
    }
    void settlePlacement() {
        WindowFrame frame;
        const bool known =
            SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0;
        if (!known || ticks() - settleStart_ > kSettleSeconds * ticksPerSecond()) {
            settling_ = false;
            return;
        }
        const bool framed = frame.top || frame.left || frame.bottom || frame.right;
        if (!framed || !plainWindow(SDL_GetWindowFlags(window_))) return;
        const PlacedWindow where = placeWindow(asked_, usableDisplays(), frame, kFrameWidth, kFrameHeight);
        windowed_ = {where.area, where.playerSize};
        previous_ = windowed_;
        // The desktop may still be moving it: look again until the time is up, but never chase
        // a desktop that keeps the window elsewhere.
        const AreaRect live = liveArea();
        if (sameArea(where.area, live)) return;
        if (++settleMoves_ > kSettleMoves) {
            settling_ = false;
            return;
        }
        if (!sameSize(where.area, live)) SDL_SetWindowSize(window_, where.area.w, where.area.h);
        SDL_SetWindowPosition(window_, where.area.x, where.area.y);
    }

    // Shows the kept frame again, through whichever path the window uses.
    bool paint() {
        if (frame_.empty()) return true;
        return renderer_ ? paintTexture() : paintSurface(false);
    }

    bool paintTexture() {
        const int width = frame_.width(), height = frame_.height();
        if (!texture_ || width != textureWidth_ || height != textureHeight_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                         width, height);
            GF_LOG_CHECK(!texture_, 1,
                         "!( texture_ = SDL_CreateTexture( renderer_, SDL_PIXELFORMAT_RGB565, "
                         "SDL_TEXTUREACCESS_STREAMING, width, height ) )");
            if (!texture_) return false;
            textureWidth_ = width;
            textureHeight_ = height;
            SDL_SetTextureScaleMode(texture_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        const int update = SDL_UpdateTexture(texture_, nullptr, frame_.pixels().data(), width * 2);
        GF_LOG_CHECK(update != 0, update, "SDL_UpdateTexture( texture_, NULL, pixels, pitchBytes )");
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const int copy = SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        GF_LOG_CHECK(copy != 0, copy, "SDL_RenderCopy( renderer_, texture_, NULL, NULL )");
        SDL_RenderPresent(renderer_);
        return update == 0 && copy == 0;
    }

    // The picture at its own size: only the runs of pixels the last frame changed (a falling
    // piece of confetti changes a few dozen pixels of a row, not the row).
    AreaRect paintChangedRuns(SDL_Surface& surface, const AreaRect& box) {
        const int bytes = surface.format->BytesPerPixel, width = frame_.width();
        const int top = frame_.changedTop(), bottom = frame_.changedBottom();
        for (int row = top; row < bottom; ++row) {
            const uint16_t* in =
                frame_.pixels().data() + static_cast<size_t>(row) * static_cast<size_t>(width);
            auto* out = static_cast<uint8_t*>(surface.pixels) +
                        static_cast<ptrdiff_t>(box.y + row) * surface.pitch +
                        static_cast<ptrdiff_t>(box.x) * bytes;
            for (int chunk = 0; chunk < frame_.chunksPerRow();) {
                if (!frame_.chunkChanged(row, chunk)) {
                    ++chunk;
                    continue;
                }
                const int first = chunk;
                while (chunk < frame_.chunksPerRow() && frame_.chunkChanged(row, chunk)) ++chunk;
                const int x = first * LastFrame::kChunk, end = std::min(width, chunk * LastFrame::kChunk);
                convertPixels(in + x, out + static_cast<ptrdiff_t>(x) * bytes, end - x, bytes, tables_);
            }
        }
        return {box.x, box.y + top, box.w, bottom - top};
    }

    // The desktop repaints the band of changed rows, or, when the frame came with the rects it
    // could differ in and is shown at its own size, those rects within the band.
    std::vector<SDL_Rect> updateRects(const AreaRect& band, const AreaRect& box, int width,
                                      int height) const {
        if (band.h <= 0) return {};
        if (changedRects_.empty() || box.w != width || box.h != height)
            return {SDL_Rect{band.x, band.y, band.w, band.h}};
        std::vector<SDL_Rect> rects;
        for (const FrameRect& r : changedRects_) {
            const int top = std::max(r.top + box.y, band.y),
                      bottom = std::min(r.bottom + box.y, band.y + band.h);
            const int left = std::max(r.left, 0), right = std::min(r.right, width);
            if (top < bottom && left < right)
                rects.push_back(SDL_Rect{box.x + left, top, right - left, bottom - top});
        }
        return rects;
    }

    // With onlyChanged, a surface that still shows the previous frame as it was painted gets
    // only the rows of the new frame that changed.
    bool paintSurface(bool onlyChanged) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        GF_LOG_CHECK(!surface, 1, "!( surface = SDL_GetWindowSurface( window_ ) )");
        if (!surface) return false;
        const int width = frame_.width(), height = frame_.height();
        const AreaRect box = letterbox(surface->w, surface->h, width, height);
        const PaintedSurface now{surface, surface->w, surface->h, surface->format->format,
                                 smooth_, width,      height};
        const bool partial = onlyChanged && now == painted_;
        painted_ = {};
        if (!partial) {
            // The bars: a new or resized surface holds anything.
            const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
            const SDL_Rect bars[] = {{0, 0, surface->w, box.y},
                                     {0, box.y + box.h, surface->w, surface->h - box.y - box.h},
                                     {0, box.y, box.x, box.h},
                                     {box.x + box.w, box.y, surface->w - box.x - box.w, box.h}};
            for (const SDL_Rect& bar : bars)
                if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
        }

        const SDL_PixelFormat& format = *surface->format;
        if (format.BytesPerPixel == 2 || format.BytesPerPixel == 4) {
            if (format.format != tablesFormat_) {
                tables_ = makePixelTables({format.Rmask, format.Gmask, format.Bmask, format.Amask});
                tablesFormat_ = format.format;
            }
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            const AreaRect written = partial && box.w == width && box.h == height
                                         ? paintChangedRuns(*surface, box)
                                         : scalePicture(frame_.pixels().data(), width, height, width,
                                                        static_cast<uint8_t*>(surface->pixels),
                                                        surface->pitch, format.BytesPerPixel, box, tables_,
                                                        smooth_ ? Scaling::Smooth : Scaling::Sharp,
                                                        partial ? frame_.changedTop() : 0,
                                                        partial ? frame_.changedBottom() : height);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            if (partial) {
                const std::vector<SDL_Rect> rects = updateRects(written, box, width, height);
                const int count = static_cast<int>(rects.size());
                const int update = count > 0 ? SDL_UpdateWindowSurfaceRects(window_, rects.data(), count) : 0;
                GF_LOG_CHECK(update != 0, update, "SDL_UpdateWindowSurfaceRects( window_, rects, count )");
                if (update == 0) painted_ = now;
                return update == 0;
            }
        } else {
            // A desktop of another depth: SDL's own, slower, scaled blit (always sharp).
            SDL_Surface* picture =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(frame_.pixels().data()), width,
                                                   height, 16, width * 2, SDL_PIXELFORMAT_RGB565);
            SDL_Rect target{box.x, box.y, box.w, box.h};
            const int blit = picture ? SDL_BlitScaled(picture, nullptr, surface, &target) : -1;
            GF_LOG_CHECK(blit != 0, blit, "SDL_BlitScaled( picture, NULL, surface, &target )");
            if (picture) SDL_FreeSurface(picture);
        }
        const int update = SDL_UpdateWindowSurface(window_);
        GF_LOG_CHECK(update != 0, update, "SDL_UpdateWindowSurface( window_ )");
        if (update == 0 && (format.BytesPerPixel == 2 || format.BytesPerPixel == 4)) painted_ = now;
        return update == 0;
    }

    void push(const Event& event) { pending_.push_back(event); }

    void pushMouse(Event::Type type, int x, int y, Event::Button button) {
        if (!renderer_) {
            // The surface path scales the picture itself, so it maps the pointer back too.
            int width = 0, height = 0;
            SDL_GetWindowSize(window_, &width, &height);
            areaToPicture(letterbox(width, height, kFrameWidth, kFrameHeight), kFrameWidth, kFrameHeight, x,
                          y);
        }
        Event ev;
        ev.type = type;
        ev.x = clampTo(x, kFrameWidth);
        ev.y = clampTo(y, kFrameHeight);
        ev.button = button;
        push(ev);
    }

    void translate(const SDL_Event& e) {
        Event ev;
        switch (e.type) {
        case SDL_QUIT:
            ev.type = Event::Type::Close;
            push(ev);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            ev.key = virtualKey(e.key.keysym.sym);
            if (!ev.key) break;
            ev.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
            ev.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            ev.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            ev.repeat = e.key.repeat != 0;
            push(ev);
            if (e.type == SDL_KEYDOWN && controlCharacter(ev.key)) {
                Event ch;
                ch.type = Event::Type::Char;
                ch.ch = controlCharacter(ev.key);
                push(ch);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // UTF-8 in, one Latin-1 byte per character out; characters beyond Latin-1 have no
            // glyph in the game's fonts and are dropped.
            const auto* s = reinterpret_cast<const unsigned char*>(e.text.text);
            while (*s) {
                unsigned code = *s++;
                int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
                code &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
                for (; extra > 0 && (*s & 0xC0) == 0x80; --extra) code = (code << 6) | (*s++ & 0x3F);
                if (code >= 0x20 && code <= 0xFF && extra == 0) {
                    Event ch;
                    ch.type = Event::Type::Char;
                    ch.ch = static_cast<uint8_t>(code);
                    push(ch);
                }
            }
            break;
        }
        case SDL_MOUSEMOTION:
            pointerInside_ = true;
            pushMouse(Event::Type::MouseMove, e.motion.x, e.motion.y, Event::None);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const Event::Button button = buttonOf(e.button.button);
            if (button == Event::None) break;
            Event::Type type = Event::Type::MouseUp;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                type = e.button.clicks >= 2 && e.button.clicks % 2 == 0 ? Event::Type::MouseDoubleClick
                                                                        : Event::Type::MouseDown;
            pushMouse(type, e.button.x, e.button.y, button);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                ev.type = Event::Type::Activate;
                push(ev);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                ev.type = Event::Type::Deactivate;
                push(ev);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                ev.type = Event::Type::Minimise;
                push(ev);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                // From maximised, the desktop puts the window back where it was made, which
                // may be off by its frame: it goes back to its own place.
                if (!fullScreen_) settleFrom(placementOf(windowed_));
                ev.type = Event::Type::Restore;
                push(ev);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // The desktop lost the picture: show the last frame again at once, whether or
                // not the game draws another.
                paint();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                paint();
                noteWindowed();
                break;
            case SDL_WINDOWEVENT_MOVED: noteWindowed(); break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                // The desktop may report the maximised size before it says the window is
                // maximised: that size is not the one to come back to.
                if (sameSize(windowed_.area, liveArea())) windowed_ = previous_;
                break;
            case SDL_WINDOWEVENT_ENTER: pointerInside_ = true; break;
            case SDL_WINDOWEVENT_LEAVE: pointerInside_ = false; break;
            default: break;
            }
            break;
        default: pads_.translate(e, pending_); break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    LastFrame frame_;
    int framesPresented_ = 0;
    // The surface path's pixel conversion, made for one surface format.
    PixelTables tables_{};
    Uint32 tablesFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    // The window surface the whole kept frame was last painted into, as it was then.
    struct PaintedSurface {
        SDL_Surface* surface = nullptr;
        int w = 0, h = 0;
        Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
        bool smooth = false;
        int pictureW = 0, pictureH = 0;
        bool operator==(const PaintedSurface&) const = default;
    };
    PaintedSurface painted_;
    // The rects the frame being presented could differ in, when its maker knew them.
    std::vector<FrameRect> changedRects_;
    bool fullScreen_ = false;
    bool smooth_ = false;
    Windowed windowed_, previous_;
    // Placing a new or restored window again once the desktop's frame is known, for a few
    // seconds at most.
    static constexpr int kSettleSeconds = 2, kSettleMoves = 3;
    WindowPlacement asked_;
    int64_t settleStart_ = 0;
    int settleMoves_ = 0;
    bool settling_ = false;
    bool pointerInside_ = false;
    std::deque<Event> pending_;
    SdlPads pads_;
};

bool headlessRequested() {
    const char* value = std::getenv("GIFTFALL_HEADLESS");
    return value && *value && std::strcmp(value, "0") != 0;
}

} // namespace

namespace {

bool showsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!driver || (asked && *asked)) return false;
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
           SDL_strcasecmp(driver, "evdev") == 0;
}

} // namespace

std::unique_ptr<Window> openWindow(const char* title, const WindowPlacement& placement) {
    if (!headlessRequested()) {
        const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
        GF_LOG_CHECK(init != 0, init, "SDL_InitSubSystem( SDL_INIT_VIDEO )");
        if (init == 0 && showsNothing()) {
            // Without a display SDL may settle for a driver that draws nowhere: a window there
            // would run unseen forever, so run headless instead, unless that driver was asked for.
            std::fprintf(stderr, "giftfall: no display found, running headless\n");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        } else if (init == 0) {
            auto window = std::make_unique<SdlWindow>();
            if (window->open(title ? title : "", placement)) return window;
            // The destructor gives the video subsystem back; fall through to headless.
        }
    }
    auto headless = std::make_unique<HeadlessWindow>();
    headless->place(placement);
    return headless;
}

void messageBox(const char* text, const char* caption) {
    if (gOpenWindow && !displayGone() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "",
                                 gOpenWindow) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

bool desktopMessageBox(const char* text, const char* caption) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "",
                                    nullptr) == 0;
}

} // namespace platform
