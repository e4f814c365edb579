/*
 * Guesses whether a GPU is present from device files alone: true when nvidiactl exists under the
 * root, otherwise only when its dri directory lists an entry beginning with renderD.
 */
#include "platform/gpuprobe.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace platform {

bool gpuLikely(const char* devRoot) {
    const std::string root = devRoot ? devRoot : "/dev";
    if (access((root + "/nvidiactl").c_str(), F_OK) == 0) return true;
    DIR* dri = opendir((root + "/dri").c_str());
    if (!dri) return false;
    bool found = false;
    while (const dirent* entry = readdir(dri))
        if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
            found = true;
            break;
        }
    closedir(dri);
    return found;
}

} // namespace platform
