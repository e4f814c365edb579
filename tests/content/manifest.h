// The list of every picture and font the game loads by path, with the shape its drawing code
// expects (frame size, frame count of the strip, bits per pixel). The art generator checks its
// output against it and the content tests check the generated tree against it.
#pragma once
#include <string>
#include <vector>

namespace content {

enum class PictureFormat {
    Tga32,     // TGA with an alpha channel
    Tga24,     // opaque TGA (black is the colour key)
    Jpeg,      // opaque JPEG
    JpegAlpha, // JPEG with its companion "_name.tga" alpha picture
};

struct PictureSpec {
    std::string path; // the game path, as the code spells it
    int width;        // width of one frame; 0 when it varies (letters, font sheets)
    int frameHeight;  // height of one frame; 0 when it varies
    int frames;       // frames stacked top to bottom
    PictureFormat format;
};

// Every picture of the game except the layout pictures listed in content/gui_pictures.txt.
const std::vector<PictureSpec>& pictureManifest();

// The six fonts: picture path and the number of variant rows the text drawing expects.
struct FontSpec {
    std::string path;
    int variants;
};
const std::vector<FontSpec>& fontManifest();

// Characters that have a word-picture letter ("data\letters\%c.tga").
const std::string& letterCharacters();

// Decoration pictures of the quest screen: levels per episode (episodes 1..6).
int episodeLevelCount(int episode);

// The metrics file of a font picture: the text after the last dot replaced by "fh".
std::string fontMetricsPath(const std::string& picturePath);
// The companion alpha picture of a picture: "_" before the file name, extension "tga".
std::string companionAlphaPath(const std::string& picturePath);

} // namespace content
