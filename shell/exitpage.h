// The web page the desktop may open when the game ends: "play.url" of the installed content, an
// Internet shortcut whose "URL=" line names an http or https address. Only the content tree is
// read, never the player's folder (whoever can leave a file there must not get it opened), and
// nothing but a web address is ever handed on: no program runs at exit.
#pragma once
#include <string>

// The address of the content's exit page, or "" when there is none or it is not a web address.
std::string exitPageAddress();

// The address on the "URL=" line of a shortcut's text (the key in any letter case, the value
// trimmed), when it is an http or https address; "" otherwise.
std::string shortcutAddress(const std::string& text);
