#include "platform/pngwriter.h"
#include "platform/video.h"

namespace platform {

bool HeadlessWindow::present(const uint16_t* pixels, int width, int height, int pitchBytes) {
    if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 2) return false;
    if (frame_.replace(pixels, width, height, pitchBytes)) ++framesPresented_;
    return true;
}

bool HeadlessWindow::pollEvent(Event& event) {
    if (nextEvent_ >= events_.size()) {
        events_.clear();
        nextEvent_ = 0;
        return false;
    }
    event = events_[nextEvent_++];
    return true;
}

void HeadlessWindow::waitEvent(int timeoutMs) {
    // Nothing can arrive from outside: waiting just lets the virtual time pass.
    if (nextEvent_ >= events_.size() && timeoutMs > 0) advanceClock(int64_t{timeoutMs} * 1000);
}

bool HeadlessWindow::writeLastFramePng(const std::string& path) const {
    if (frame_.empty()) return false;
    return writePngRgb565(path, frame_.pixels().data(), frame_.width(), frame_.height(), frame_.width() * 2);
}

} // namespace platform
