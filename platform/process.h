// Process-level services: one running copy per player (a second start wakes the first and
// leaves), handing a file to the desktop's opener, and the process's own memory use.
#pragma once
#include <string>

namespace platform {

// Owns the lock that makes this process the one running copy for a player's folder.
class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is the first copy for `folder` (the lock is taken and a wake-up
    // socket is listening). False when another copy holds it: that copy has been asked to
    // come to the front.
    bool acquire(const std::string& folder);

    // True once for every wake-up request another start has sent since the last call.
    bool takeWakeRequest();

    // This process holds the lock: no other copy uses the folder (acquire also lets a copy run
    // without it where the lock cannot be made, as in a read-only folder).
    bool holdsLock() const { return lockFd_ >= 0; }

private:
    int lockFd_ = -1;
    int socketFd_ = -1;
};

// Opens an existing file with the desktop's default application (xdg-open), started
// directly without a shell, not waited for. False when the file does not exist or the
// opener could not be started.
bool launchFile(const std::string& realPath);

// The resident size of this process in kB (VmRSS); -1 where the system does not tell it.
long residentKilobytes();

} // namespace platform
