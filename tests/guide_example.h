// The worked example of the level authors' guide (docs/levels.md), as the guide shows it: the
// text of its one "level" block, so that what a player copies from the guide is what the tests
// play. Empty when the guide has no such block.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

inline std::string guideExample() {
    std::ifstream in(GIFTFALL_SOURCE_DIR "/docs/levels.md", std::ios::binary);
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string open = "```level\n";
    const size_t begin = guide.find(open);
    const size_t end = begin == std::string::npos ? begin : guide.find("```", begin + open.size());
    if (end == std::string::npos) return {};
    return guide.substr(begin + open.size(), end - begin - open.size());
}
