/*
 * Finds the exit page. The content root's play.url must be a regular file of at most
 * kMaxShortcutBytes. Its text is scanned line by line for a URL key, whose trimmed value must pass
 * platform::isWebAddress.
 */
#include "shell/exitpage.h"

#include <strings.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "config/gamepath.h"
#include "platform/process.h"

namespace {

// A shortcut is a few lines; anything larger is not one.
constexpr std::streamsize kMaxShortcutBytes = 4096;

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    // A line of only blanks, tabs and carriage returns gives the empty string.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::string shortcutAddress(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos || strcasecmp(trimmed(line.substr(0, equals)).c_str(), "URL") != 0)
            continue;
        const std::string address = trimmed(line.substr(equals + 1));
        // Only the first URL line counts: a value there that is not a web address gives "" without
        // looking at later lines.
        return platform::isWebAddress(address) ? address : "";
    }
    return "";
}

std::string exitPageAddress() {
    const std::string root = gamepath::contentRoot();
    if (root.empty()) return "";
    const std::string path = root + "/play.url";
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    // One byte past the limit is read so that a 4096-byte file passes, while a 4097-byte one shows
    // up in gcount and is refused.
    std::string text(static_cast<size_t>(kMaxShortcutBytes) + 1, '\0');
    in.read(text.data(), kMaxShortcutBytes + 1);
    if (in.gcount() > kMaxShortcutBytes) return "";
    text.resize(static_cast<size_t>(in.gcount()));
    return shortcutAddress(text);
}
