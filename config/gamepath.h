// Maps the game's own file names ("DATA\fonts\fontmenu.tga": backslashes, any letter case)
// onto two real folders: the read-only content tree and the player's writable folder.
// Every file the game opens goes through here; a name can never leave these two roots.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace gamepath {

// The content root holds "data/..." and the default "game.ini"; by default $GIFTFALL_DATA, else
// found from the executable's folder (contentRootBeside). The player's folder is $GIFTFALL_HOME,
// else $XDG_DATA_HOME/giftfall, else ~/.local/share/giftfall.
void setRoots(const std::string& contentRoot, const std::string& homeRoot);
std::string contentRoot();
std::string homeRoot();

// Where installed content lies as seen from the executable's folder ("../share/giftfall" for a
// prefix laid out bin/ and share/), fixed when the game is built.
const char* installedContentFromExecutable();
// The content root of a game whose executable lies in `executableFolder`: that folder when the
// content ("data") lies beside it, as in a build tree; else the installed content relative to
// it when that is there, so an installed or unpacked game runs from any prefix; else the
// folder itself.
std::string contentRootBeside(const std::string& executableFolder);

// Splits a game path into clean components. False for an empty path, an absolute path,
// a drive letter or any ".." component.
bool splitGamePath(const char* gamePath, std::string components[], int maxComponents, int& count);

// The real path of an existing file or folder: the player's folder first, then the content
// tree; each component matched without regard to ASCII letter case.
bool resolveRead(const char* gamePath, std::string& realPath);

// The real path to write a file to, always in the player's folder; existing folders are
// matched without regard to case and missing ones are created.
bool resolveWrite(const char* gamePath, std::string& realPath);

// Every file in the player's folder that the name reaches, in each spelling of its last
// component ("Anna.sav" and "ANNA.sav" on a case-sensitive disk). False when the name is refused.
bool resolveEverySpelling(const char* gamePath, std::vector<std::string>& realPaths);

// fopen through the resolver: modes starting with 'r' (and without '+') read, others write.
// Null when the name is refused or the file cannot be opened.
FILE* open(const char* gamePath, const char* mode);

// Removes a file from the player's folder (content files are never removed).
bool remove(const char* gamePath);

// Drops every cached folder listing (for tests, or after files change behind the game's back).
void forgetCache();

} // namespace gamepath
