#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace platform {
namespace {

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

SingleInstance::~SingleInstance()
{
    if (socketFd_ >= 0) {
        close(socketFd_);
        unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) close(lockFd_);
}

bool SingleInstance::acquire(const std::string& folder)
{
    mkdir(folder.c_str(), 0755);
    const std::string lockPath = folder + "/giftfall.lock";
    socketPath_ = folder + "/giftfall.wake";
    sockaddr_un address;
    const bool socketUsable = fillAddress(socketPath_, address);

    lockFd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) return true; // cannot lock (read-only folder): run rather than refuse
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        close(lockFd_);
        lockFd_ = -1;
        // Another copy runs: poke its wake-up socket so it comes to the front.
        if (socketUsable) {
            const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (fd >= 0) {
                sendto(fd, "wake", 4, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), sizeof address);
                close(fd);
            }
        }
        return false;
    }
    if (socketUsable) {
        unlink(socketPath_.c_str()); // a stale socket of a copy that crashed
        socketFd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socketFd_ >= 0 && bind(socketFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(socketFd_);
            socketFd_ = -1;
        }
    }
    return true;
}

bool SingleInstance::takeWakeRequest()
{
    if (socketFd_ < 0) return false;
    bool woken = false;
    char buffer[16];
    while (recv(socketFd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) woken = true;
    return woken;
}

bool launchFile(const std::string& realPath)
{
    struct stat info;
    if (realPath.empty() || stat(realPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    char opener[] = "xdg-open";
    std::string argument = realPath;
    char* argv[] = {opener, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0) return false;
    // The opener detaches quickly; reap it without blocking the game for long.
    int status = 0;
    waitpid(child, &status, WNOHANG);
    return true;
}

} // namespace platform
