// INI search and edit rules on arbitrary bytes: no read outside the bytes, and a value that was
// just set is found again by the getter. The same bytes are also read through the file cache.
#include "config/ini.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "config/gamepath.h"

namespace {

// A plain name (letters, digits, '_') built from a few input bytes, so that set-then-get holds.
std::string plainName(const uint8_t* data, size_t size, size_t from) {
    static const char kAlphabet[] = "abcMAINkey_0123";
    std::string name;
    for (size_t i = from; i < size && i < from + 3; ++i) name += kAlphabet[data[i] % (sizeof kAlphabet - 1)];
    return name.empty() ? std::string("main") : name;
}

std::string scratchHome;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratchHome = "/tmp/giftfall-fuzz-ini-" + std::to_string(getpid());
    gamepath::setRoots(scratchHome + "/content", scratchHome);
    mkdir(scratchHome.c_str(), 0700);
    std::atexit([] { std::filesystem::remove_all(scratchHome); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniDocument doc;
    doc.bytes.assign(data, data + size);
    doc.bytes.shrink_to_fit();

    char result[kIniResultMax];
    const std::string section = plainName(data, size, 0);
    const std::string key = plainName(data, size, 3);
    doc.get(section.c_str(), key.c_str(), result, sizeof result);
    doc.get("main", "key", result, sizeof result);
    char names[256];
    doc.sectionNames(names, sizeof names);

    if (!doc.set(section.c_str(), key.c_str(), "value 1")) {
        // Refused only behind a header line that runs on into another "[": nothing changed.
        if (doc.get(section.c_str(), key.c_str(), result, sizeof result) ||
            doc.bytes != std::vector<uint8_t>(data, data + size))
            abort();
        return 0;
    }
    if (!doc.get(section.c_str(), key.c_str(), result, sizeof result) || std::strcmp(result, "value 1") != 0)
        abort();
    if (!doc.set(section.c_str(), key.c_str(), "2")) abort();
    if (!doc.get(section.c_str(), key.c_str(), result, sizeof result) || std::strcmp(result, "2") != 0)
        abort();

    // Through the file: the engine's own loading and the number conversions.
    if (FILE* file = std::fopen((scratchHome + "/fuzz.ini").c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        gamepath::forgetCache();
        iniRelease();
        iniGetString("fuzz.ini", section.c_str(), key.c_str());
        iniGetInt("fuzz.ini", section.c_str(), key.c_str());
        iniGetFloat("FUZZ.INI", section.c_str(), key.c_str());
        iniGetSectionNames("fuzz.ini", names, sizeof names);
    }
    return 0;
}
