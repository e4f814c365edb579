#include "game/ownlevel.h"

#include "board/levelplayable.h"

bool ownLevelFromText(const std::string& text, OwnLevel& out, LevelTextError& why) {
    out = OwnLevel{};
    if (text.size() > kOwnLevelMaxBytes) {
        why = {1, 1,
               "expected a level of at most " + std::to_string(kOwnLevelMaxBytes / 1024) + " KiB of text"};
        return false;
    }
    if (!parseLevelText(text, out.design, why)) return false;
    if (out.design.mode != MODE_QUEST) {
        why = {out.design.places.mode, 1,
               "expected mode quest: a level of your own is played by the quest's rules"};
        return false;
    }
    if (!checkPlayable(out.design, why)) return false;
    out.bytes = encodeLevel(out.design);
    return true;
}

std::string ownLevelProblem(const std::string& fileName, const LevelTextError& why) {
    return fileName + ": " + why.text();
}
