#include "shell/settingsfile.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "config/fileio.h"
#include "config/ini.h"
#include "config/language.h"
#include "core/log.h"

namespace {

constexpr const char* SETTINGS_FILE = "game.ini";

enum class Kind { Integer, Number, Language, Text };

// One setting the game reads, with the values it may take. Keys compare without regard to case.
struct Rule {
    const char* section;
    const char* key; // a "%d" in it stands for 0 ... 9 (the high-score table's entries)
    Kind kind;
    double low, high;
};

// The window's place stays within what a desktop can hold and what sums of it can carry.
constexpr double kPlaceLimit = 32767;
constexpr Rule kRules[] = {
    {"main", "x", Kind::Integer, -kPlaceLimit, kPlaceLimit},
    {"main", "y", Kind::Integer, -kPlaceLimit, kPlaceLimit},
    {"main", "xs", Kind::Integer, 0, kPlaceLimit},
    {"main", "ys", Kind::Integer, 0, kPlaceLimit},
    {"main", "FullScreen", Kind::Integer, 0, 1},
    {"main", "Maximized", Kind::Integer, 0, 1},
    {"main", "SmoothScaling", Kind::Integer, 0, 1},
    {"main", "Color32", Kind::Integer, 0, 1},
    {"main", "NOTCustom", Kind::Integer, 0, 1},
    {"main", "music", Kind::Number, 0, 1},
    {"main", "sound", Kind::Number, 0, 1},
    {"main", "Language", Kind::Language, 0, 0},
    {"main", "name", Kind::Text, 0, 0},
    {"highscores", "name%d", Kind::Text, 0, 0},
    {"highscores", "score%d", Kind::Integer, 0, INT32_MAX},
};

bool isBlank(uint8_t c) { return c == ' ' || c == '\t'; }
bool isNameByte(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isName(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isNameByte); }
// Control bytes make a line unreadable; a tab is a blank, bytes from 0x80 on are Latin-1 letters.
bool hasControlByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto b = static_cast<uint8_t>(c);
        return (b < 0x20 && b != '\t') || b == 0x7F;
    });
}
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(static_cast<uint8_t>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && isBlank(static_cast<uint8_t>(s.back()))) s.remove_suffix(1);
    return s;
}
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const Rule* ruleFor(std::string_view section, std::string_view key) {
    for (const Rule& rule : kRules) {
        if (strcasecmp(std::string(section).c_str(), rule.section) != 0) continue;
        const std::string_view pattern = rule.key;
        const size_t digit = pattern.find("%d");
        if (digit == std::string_view::npos) {
            if (strcasecmp(std::string(key).c_str(), rule.key) == 0) return &rule;
            continue;
        }
        // "name%d": the stem, then one digit.
        if (key.size() == digit + 1 && key[digit] >= '0' && key[digit] <= '9' &&
            strncasecmp(std::string(key).c_str(), rule.key, digit) == 0)
            return &rule;
    }
    return nullptr;
}

enum class Verdict { Keep, Mend, Drop };

// The value judged by its rule; `mended` holds the value in range when the verdict is Mend.
Verdict judge(const Rule& rule, std::string_view raw, std::string& mended) {
    const std::string value(trimmed(raw));
    switch (rule.kind) {
    case Kind::Text: return Verdict::Keep;
    case Kind::Language: {
        Language language;
        return languageFromCode(value.c_str(), language) ? Verdict::Keep : Verdict::Drop;
    }
    case Kind::Integer: {
        const size_t start = !value.empty() && (value[0] == '-' || value[0] == '+') ? 1 : 0;
        if (value.size() == start || !std::all_of(value.begin() + static_cast<std::ptrdiff_t>(start),
                                                  value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Verdict::Drop;
        errno = 0;
        const long long n = std::strtoll(value.c_str(), nullptr, 10); // saturates on overflow
        const auto kept = static_cast<long long>(std::clamp(static_cast<double>(n), rule.low, rule.high));
        if (kept == n && errno == 0) return Verdict::Keep;
        mended = std::to_string(kept);
        return Verdict::Mend;
    }
    case Kind::Number: {
        char* end = nullptr;
        const double n = value.empty() ? NAN : std::strtod(value.c_str(), &end);
        // Infinities and NaN are no volume, nor is a number followed by anything else.
        if (!std::isfinite(n) || *end != '\0') return Verdict::Drop;
        if (rule.low <= n && n <= rule.high) return Verdict::Keep;
        char text[32];
        std::snprintf(text, sizeof text, "%f", std::clamp(n, rule.low, rule.high));
        mended = text;
        return Verdict::Mend;
    }
    }
    return Verdict::Drop;
}

// The lines of a file, each without its line end; CR, LF and CR LF all end a line.
std::vector<std::string_view> linesOf(const std::vector<uint8_t>& bytes) {
    std::vector<std::string_view> lines;
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = all.size();
        lines.push_back(all.substr(start, end - start));
        start = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace

SettingsRepair repairSettings(const std::vector<uint8_t>& bytes) {
    SettingsRepair repair;
    std::string out;
    std::set<std::string> sections; // seen, lower-cased
    std::set<std::string> keys;     // seen in the current section, lower-cased
    std::string section;            // the current section; empty: none a reader can reach
    for (const std::string_view line : linesOf(bytes)) {
        const std::string_view text = trimmed(line);
        std::string kept(line);
        if (text.empty()) {
            // Blank lines separate sections; a reader passes over them.
        } else if (text.front() == '[') {
            // "[name]" alone; a repeated section is never read (the first one wins).
            const std::string_view name = text.substr(1, text.size() - 1 - (text.back() == ']'));
            const bool header = text.back() == ']' && isName(name) && !sections.count(lowered(name));
            section = header ? lowered(name) : "";
            keys.clear();
            if (!header) {
                ++repair.dropped;
                continue;
            }
            sections.insert(section);
        } else {
            const size_t equals = text.find('=');
            const std::string_view key = trimmed(text.substr(0, equals));
            if (section.empty() || equals == std::string_view::npos || !isName(key) ||
                keys.count(lowered(key)) || hasControlByte(text)) {
                ++repair.dropped;
                continue;
            }
            keys.insert(lowered(key));
            // The value begins after "=" and the blanks and further "=" that follow it.
            const size_t at = line.find('=');
            const size_t valueAt = line.find_first_not_of("= \t", at);
            const std::string_view value = valueAt == std::string_view::npos ? "" : line.substr(valueAt);
            if (const Rule* rule = ruleFor(section, key)) {
                std::string mended;
                switch (judge(*rule, value, mended)) {
                case Verdict::Keep: break;
                case Verdict::Mend:
                    kept = std::string(line.substr(0, valueAt)) + mended;
                    ++repair.mended;
                    break;
                case Verdict::Drop: ++repair.dropped; continue;
                }
            }
        }
        out += kept;
        out += "\r\n";
    }
    if (repair.changed())
        repair.bytes.assign(out.begin(), out.end());
    else
        repair.bytes = bytes;
    return repair;
}

bool mendSettingsFile() {
    std::vector<uint8_t> bytes;
    if (fileLoadWhole(SETTINGS_FILE, bytes) != kFileOk) return false;
    SettingsRepair repair = repairSettings(bytes);
    if (!repair.changed()) return false;
    GF_LOG_CHECK(true, repair.dropped + repair.mended, "game.ini: every setting readable and in its range");
    IniDocument document;
    document.bytes = std::move(repair.bytes);
    iniWriteFile(SETTINGS_FILE, document);
    return true;
}
