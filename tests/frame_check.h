// Checks of frames the game dumped as PNG files: the pixels where the layout puts a widget,
// measured as the count of distinct colours and the share of warm (gold or red) pixels. The start screen and
// the main menu are recognised by their title and buttons; a black or empty frame fails every check.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace frame_check {

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // 8-bit RGB, rows top to bottom
};

// The file's pixels; an empty frame when it cannot be read.
Frame readPng(const std::string& path);

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Look {
    size_t colours = 0;     // distinct colours
    double warmShare = 0.0; // of the pixels: red well above blue, and bright (gold, red)
};

Look lookAt(const Frame& frame, const Area& area);

// Where the dialog loader puts a widget of a layout file, read from the current content root
// (on a headless display of its own when there is none yet). An empty area when missing.
Area widgetArea(const char* layoutFile, const char* widget);

// GoogleTest expectations: the start screen shows its title and its start button, the main menu
// its title and its mode buttons, each where the layout puts them.
void expectStartScreen(const std::string& pngPath);
void expectMainMenu(const std::string& pngPath);

} // namespace frame_check
