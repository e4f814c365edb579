/*
 * Backs the display-less window with a virtual clock and a scripted event list. present keeps each
 * frame in a LastFrame and counts only frames that differ from the one kept. place runs
 * placeWindow on the given desktop and keeps both the request and the resulting area, which
 * placement reports back. pollEvent hands out scripted events in order, turning pad events into
 * key events whose held directions repeat on the same clock.
 */
#include "platform/pngwriter.h"
#include "platform/video.h"

namespace platform {

bool HeadlessWindow::present(const uint16_t* pixels, int width, int height, int pitchBytes,
                             ChangedRects changed) {
    // A frame equal to the kept one still returns true, but it is not counted.
    if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 2) return false;
    if (frame_.replace(pixels, width, height, pitchBytes, changed)) ++framesPresented_;
    return true;
}

void HeadlessWindow::place(const WindowPlacement& placement) {
    placed_ = placement;
    const PlacedWindow where = placeWindow(placement, desktop_, WindowFrame{}, kFrameWidth, kFrameHeight);
    area_ = where.area;
    playerSize_ = where.playerSize;
    fullScreen_ = placement.fullScreen;
}

WindowPlacement HeadlessWindow::placement() const {
    WindowPlacement now = placed_;
    // Counts as placed when the request was, or when a desktop gave it a place.
    now.placed = placed_.placed || !desktop_.empty();
    now.x = area_.x;
    now.y = area_.y;
    // The player's size stays theirs; a fitted window stays fitted wherever it goes.
    now.width = playerSize_ ? area_.w : 0;
    now.height = playerSize_ ? area_.h : 0;
    now.fullScreen = fullScreen_;
    return now;
}

void HeadlessWindow::allowScreenSaver(bool allow) {
    if (allow == screenSaverAllowed_) return;
    screenSaverAllowed_ = allow;
    screenSaverChanges_.push_back(allow);
}

bool HeadlessWindow::pollEvent(Event& event) {
    const int64_t nowMs = clockMicros_ / 1000;
    pad_.repeat(nowMs, padKeys_);
    while (padKeys_.empty()) {
        if (nextEvent_ >= events_.size()) {
            // Once the script is used up it is emptied, so later queueEvent calls start again from
            // index 0.
            events_.clear();
            nextEvent_ = 0;
            return false;
        }
        const Event& next = events_[nextEvent_++];
        if (next.type != Event::Type::PadDown && next.type != Event::Type::PadUp &&
            next.type != Event::Type::PadStick) {
            event = next;
            return true;
        }
        // A pad event may yield no key event, so the loop reads on until one appears or the script
        // ends.
        pad_.input(next, nowMs, padKeys_);
    }
    event = padKeys_.front();
    padKeys_.pop_front();
    return true;
}

void HeadlessWindow::waitEvent(int timeoutMs) {
    // Nothing can arrive from outside: waiting lets the virtual time pass, up to a held pad
    // direction's next repeat.
    if (nextEvent_ < events_.size() || !padKeys_.empty() || timeoutMs <= 0) return;
    const int64_t repeatMs = pad_.msToRepeat(clockMicros_ / 1000);
    // With a repeat due in 120 ms and a 500 ms timeout, the clock moves 120 ms; with no direction
    // held (-1), it moves the full 500 ms.
    advanceClock(int64_t{repeatMs >= 0 && repeatMs < timeoutMs ? repeatMs : timeoutMs} * 1000);
}

bool HeadlessWindow::writeLastFramePng(const std::string& path) const {
    if (frame_.empty()) return false;
    return writePngRgb565(path, frame_.pixels().data(), frame_.width(), frame_.height(), frame_.width() * 2);
}

} // namespace platform
