// The picture a window showed last, kept packed: a frame equal to it need not be shown again
// (an idle menu draws the same picture every logic step), and the window repaints from it
// after an expose or a resize without asking the game for a new frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of a frame, right and bottom exclusive.
struct FrameRect {
    int left, top, right, bottom;
};
// Where a new frame may differ from the one given before it; without rects (null), anywhere.
struct ChangedRects {
    const FrameRect* rects = nullptr;
    int count = 0;
};

class LastFrame {
public:
    // Keeps `pixels` (width x height RGB565, rows pitchBytes apart) and returns true, or returns
    // false when they equal the picture kept already. Only the `changed` rects are compared (and
    // taken) when they are given and the size is the same.
    bool replace(const uint16_t* pixels, int width, int height, int pitchBytes, ChangedRects changed = {});
    // The rows the last replace changed, [changedTop, changedBottom): from the first row that
    // differed to the last (all rows after a change of size), so a window repaints only those.
    int changedTop() const { return changedTop_; }
    int changedBottom() const { return changedBottom_; }
    // Within them, rows are compared and taken in runs of kChunk pixels (the last run of a row
    // may be shorter): whether the last replace changed run `chunk` of `row`.
    static constexpr int kChunk = 32;
    bool chunkChanged(int row, int chunk) const {
        return changedChunks_[static_cast<size_t>(row) * static_cast<size_t>(chunksPerRow_) +
                              static_cast<size_t>(chunk)] != 0;
    }
    int chunksPerRow() const { return chunksPerRow_; }

    bool empty() const { return pixels_.empty(); }
    // Packed rows: pitch = 2 x width.
    const std::vector<uint16_t>& pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool replaceInside(const uint8_t* source, size_t rowBytes, int pitchBytes, ChangedRects changed);

    std::vector<uint16_t> pixels_;
    int width_ = 0, height_ = 0;
    int changedTop_ = 0, changedBottom_ = 0;
    int chunksPerRow_ = 0;
    std::vector<uint8_t> changedChunks_; // one flag per run, rows after each other
};

} // namespace platform
