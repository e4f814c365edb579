/*
 * Draws the collector's row of slot pictures, with a diamond picture in each of the first filled
 * slots, reading capacity and fill from the ScoreKeeper on every call.
 */
#include "game/diamondcollector.h"

#include "board/scoring.h"

DiamondCollectorView::DiamondCollectorView(const ScoreKeeper& keeper)
    : keeper_(keeper), slot_(loadSprite("DATA\\fx\\diamond_collector.jpg")),
      diamond_(loadSprite("DATA\\fx\\diamond_collector_a.jpg")) {}

int DiamondCollectorView::slotLeft(int slot, bool shifted) const {
    // The row starts half of pitch times capacity left of 398. Capacity 4 gives 398 - 96 = 302, so
    // the slots start at 302, 350, 398 and 446, each 32 further right when shifted.
    return 398 - kSlotPitch * keeper_.collectorCapacity / 2 + (shifted ? kQuestShift : 0) + kSlotPitch * slot;
}

void DiamondCollectorView::drawCollector(Sprite* target, bool shifted) const {
    if (!target) return;
    for (int i = 0; i < keeper_.collectorCapacity; ++i) {
        const int x = slotLeft(i, shifted);
        target->blit(x, kTop, slot_, OP_ALPHA, 0);
        // Slots fill from the left: slots 0 to collectorFilled - 1 get a diamond.
        if (i < keeper_.collectorFilled) target->blit(x + kDiamondX, kDiamondTop, diamond_, OP_ALPHA, 0);
    }
}
