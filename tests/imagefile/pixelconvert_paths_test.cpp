// Same-size conversions take a table-driven path; stretched ones walk source boxes. Both must
// give the same pixels: a picture doubled in width must be the same-size result, each pixel
// twice.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "imagefile/pixelconvert.h"

namespace {

TEST(PixelConvertPaths, SameSizeMatchesTheBoxWalkOnRandomLayouts) {
    // A fixed seed makes every failing round repeat with the same inputs.
    std::mt19937 rng(2024);
    for (int round = 0; round < 2000; ++round) {
        const int w = 1 + int(rng() % 7), h = 1 + int(rng() % 7);
        const int srcBpp = 1 + int(rng() % 4), destBpp = 1 + int(rng() % 4);
        // Random signs also exercise every source orientation.
        const int srcW = (rng() & 1) ? -w : w, srcH = (rng() & 1) ? -h : h;
        std::vector<uint8_t> src(size_t(w * h * srcBpp));
        for (uint8_t& b : src) b = uint8_t(rng());
        PixelChannel srcRgb[3], destRgb[3];
        for (int i = 0; i < 3; ++i) {
            // Channel widths run from 0 to 8 bits. Source shifts up to 32 can reach past a pixel
            // of up to 4 bytes.
            srcRgb[i] = {int(rng() % 9), int(rng() % 33)};
            destRgb[i] = {int(rng() % 9), int(rng() % 20)};
        }
        const uint8_t fill = uint8_t(rng());
        // Both outputs start with the same fill byte, so bits that neither conversion writes must
        // also agree.
        std::vector<uint8_t> same(size_t(w * h * destBpp), fill), doubled(size_t(2 * w * h * destBpp), fill);
        const PixelSource source{src.data(), srcBpp, w * srcBpp, srcW, srcH};
        // Sizes -1, -1 give the same-size conversion. The next call doubles the width, which takes
        // the stretched path.
        convertThreeChannels(PixelTarget{same.data(), destBpp, w * destBpp, -1, -1}, destRgb, source, srcRgb);
        convertThreeChannels(PixelTarget{doubled.data(), destBpp, 2 * w * destBpp, 2 * w, h}, destRgb, source,
                             srcRgb);
        // Output column x of the doubled picture must equal column x / 2 of the same-size one,
        // byte for byte.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 2 * w; ++x)
                for (int b = 0; b < destBpp; ++b)
                    ASSERT_EQ(doubled[size_t((y * 2 * w + x) * destBpp + b)],
                              same[size_t((y * w + x / 2) * destBpp + b)])
                        << "round " << round << " x " << x << " y " << y;
    }
}

} // namespace
