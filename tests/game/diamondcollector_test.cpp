// The diamond collector's drawing: one slot per place at the top of the screen, a diamond in
// each filled one, moved right in quest mode; and the ring of a new diamond lands on its slot.
#include "board/scoring.h"
#include "game/diamondcollector.h"
#include "game/levelrules.h"
#include "game/present_fixture.h"

namespace {

constexpr uint32_t kSlot = 0xFF8060A0, kDiamond = 0xFF40E0FF, kBackground = 0xFF102030;

// Where the keeper asks for the new diamond's ring.
class RingRecorder : public RulesOnlyOwner {
public:
    void sparkRing(int x, int y) override { rings.emplace_back(x, y); }
    std::vector<std::pair<int, int>> rings;
};

class Collector : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        registerSolid("DATA\\fx\\diamond_collector.jpg", 48, 48, kSlot);
        registerSolid("DATA\\fx\\diamond_collector_a.jpg", 12, 12, kDiamond);
    }
    static void draw(const DiamondCollectorView& view, bool shifted) {
        BackBuffer->fillRect(0, 0, 800, 600, kBackground);
        view.drawCollector(BackBuffer, shifted);
    }
};

TEST_F(Collector, SlotsAndDiamondsOnTheFrame) {
    struct Case {
        int level, filled;
        bool shifted;
        int firstLeft; // left edge of the first slot
    } cases[] = {{1, 0, false, 326}, {1, 2, true, 358},   {6, 4, false, 302},
                 {17, 1, true, 310}, {33, 8, false, 206}, {40, 3, true, 238}};
    ScoreKeeper keeper;
    DiamondCollectorView view(keeper);
    const uint16_t slot = colorToPixel(kSlot), diamond = colorToPixel(kDiamond),
                   back = colorToPixel(kBackground);
    for (const Case& c : cases) {
        keeper.setCollectorCapacity(collectorCapacity(c.level));
        keeper.setCollectorFilled(c.filled);
        draw(view, c.shifted);
        const int slots = keeper.collectorCapacity, right = c.firstLeft + 48 * slots;
        // Slots side by side from y 10 to 58, nothing either side, above or below.
        EXPECT_EQ(countPixels(BackBuffer, c.firstLeft, 10, right, 58, back), 0) << c.level;
        EXPECT_EQ(countPixels(BackBuffer, 0, 0, 800, 600, back), 800 * 600 - 48 * 48 * slots) << c.level;
        // A diamond 18 pixels into each filled slot from y 23 to 35, none in the others.
        for (int i = 0; i < slots; ++i) {
            const int left = c.firstLeft + 48 * i;
            const int diamonds = countPixels(BackBuffer, left, 10, left + 48, 58, diamond);
            EXPECT_EQ(diamonds, i < c.filled ? 144 : 0) << c.level << " slot " << i;
            EXPECT_EQ(countPixels(BackBuffer, left + 18, 23, left + 30, 35, diamond), i < c.filled ? 144 : 0)
                << c.level << " slot " << i;
            EXPECT_EQ(at(BackBuffer, left + 17, 23), slot) << c.level << " slot " << i;
            EXPECT_EQ(at(BackBuffer, left + 18, 22), slot) << c.level << " slot " << i;
            EXPECT_EQ(at(BackBuffer, left + 30, 34), slot) << c.level << " slot " << i;
            EXPECT_EQ(at(BackBuffer, left + 29, 35), slot) << c.level << " slot " << i;
        }
    }
}

TEST_F(Collector, EachNewDiamondRingsOnItsOwnSlot) {
    ScoreKeeper keeper;
    DiamondCollectorView view(keeper);
    const uint16_t back = colorToPixel(kBackground);
    for (int capacity = 3; capacity <= 8; ++capacity) {
        RingRecorder owner;
        keeper.setCollectorCapacity(capacity);
        for (int d = 0; d < capacity; ++d) keeper.addDiamond(owner);
        ASSERT_EQ(owner.rings.size(), static_cast<size_t>(capacity));
        for (bool shifted : {false, true}) {
            draw(view, shifted);
            for (int i = 0; i < capacity; ++i) {
                const auto [x, y] = owner.rings[i];
                // On the drawn slot i, and on no other.
                EXPECT_NE(at(BackBuffer, x, y), back) << capacity << " ring " << i;
                const int left = view.slotLeft(i, shifted);
                EXPECT_TRUE(x >= left && x < left + 48)
                    << capacity << " ring " << i << " shifted " << shifted;
            }
        }
    }
}

} // namespace
