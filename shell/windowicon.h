// The window's icon: the game's own picture from the content tree, read through the picture
// readers into the straight ARGB pixels the platform hands to the desktop.
#pragma once
#include "platform/video.h"

// The icon picture, drawn by the picture generator with the installed desktop icons.
constexpr const char* kWindowIconPicture = "data\\icon.tga";

// Reads the first frame of a picture (a game path) as icon pixels, opaque where the picture has
// no alpha; false, with `out` empty, when it is missing or cannot be read.
bool loadIconPicture(const char* gamePath, platform::IconImage& out);
