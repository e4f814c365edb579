// The diamond collector above the board: one slot per diamond the level can hold, the slots
// filled so far showing a diamond. The counting is the ScoreKeeper's; this only draws its numbers.
#pragma once
#include "render/sprite.h"

class ScoreKeeper;

class DiamondCollectorView {
public:
    static constexpr int kSlotPitch = 48;
    static constexpr int kTop = 10;
    // The quest HUD leaves the middle of the top edge to the episode name: the slots move right.
    static constexpr int kQuestShift = 32;
    // Where a diamond sits: 18 pixels into its slot, its top 23 pixels below the screen's.
    static constexpr int kDiamondX = 18, kDiamondTop = 23;

    // Loads the slot and diamond pictures.
    explicit DiamondCollectorView(const ScoreKeeper& keeper);

    // Left edge of slot i for the keeper's capacity.
    int slotLeft(int slot, bool shifted) const;
    // Every slot of the keeper's capacity, a diamond in each filled one. The game leaves it out in
    // puzzle mode and shifts it in quest mode.
    void drawCollector(Sprite* target, bool shifted) const;

private:
    const ScoreKeeper& keeper_;
    Sprite* slot_;
    Sprite* diamond_;
};
