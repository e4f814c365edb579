// The files of one player in "data\profiles": the progress record, the three stored boards and
// the record of the player's own levels won, named after the player. A name may hold any byte ("../x", "a/b",
// "%", Latin-1 letters); it becomes a file-name part that stays in that folder, never names another player's
// file and is valid UTF-8 on disk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class ProfileFile : uint8_t { Progress, QuestBoard, ActionBoard, CubeBoard, OwnLevels };

// The file-name part for a player name. ASCII letters, digits, space, '-' and '_' stay as they
// are (the path resolver already matches ASCII letters without regard to case); Latin-1 letters
// become lower-case UTF-8, so that names differing only in case (samePlayerName, which is why
// the player list keeps only the first of them) share their files; every other byte becomes
// '%' and two upper-case hex digits ("a/b" -> "a%2Fb", "%" -> "%25"), which keeps the mapping
// one-to-one. Empty for an empty name.
std::string profileFileStem(const char* name);
// "data\profiles\<stem>.sav", "...<stem>quest.map", "...<stem>action.map", "...<stem>cube.map",
// "...<stem>levels.ini".
// Empty for an empty name, so that nothing is ever written for "no player".
std::string profileFilePath(const char* name, ProfileFile file);
// The game paths of the player's files; none for an empty name.
std::vector<std::string> profileFilePaths(const char* name);
// The stored board of a mode (quest, action, cube); empty for puzzle, whose boards are not kept.
std::string profileBoardPath(const char* name, int mode);
// Removes the player's stored board of a mode (quest, action, cube) in whatever letter case it
// was written; true when a file was removed.
bool deleteProfileBoard(const char* name, int mode);
// Removes exactly this player's files from the player's folder, in whatever letter case
// they were written; missing ones are skipped. Returns how many files were removed.
int deleteProfileFiles(const char* name);
