#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {
namespace {

// The wake-up socket lives in the abstract namespace (no file, no path length limit), named
// after the player's folder so two players on one machine never wake each other.
socklen_t fillAddress(const std::string& folder, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string name =
        "giftfall-" + std::to_string(std::hash<std::string>{}(folder)) + "-" + std::to_string(getuid());
    std::memcpy(address.sun_path + 1, name.data(), name.size()); // sun_path[0] stays 0: abstract
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

} // namespace

SingleInstance::~SingleInstance() {
    if (socketFd_ >= 0) close(socketFd_);
    if (lockFd_ >= 0) close(lockFd_);
}

bool SingleInstance::acquire(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) break;
    }
    const std::string lockPath = folder + "/giftfall.lock";
    sockaddr_un address;
    const socklen_t addressSize = fillAddress(folder, address);

    lockFd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) return true; // cannot lock (read-only folder): run rather than refuse
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        close(lockFd_);
        lockFd_ = -1;
        // Another copy runs: poke its wake-up socket so it comes to the front.
        const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            sendto(fd, "wake", 4, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), addressSize);
            close(fd);
        }
        return false;
    }
    socketFd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd_ >= 0 && bind(socketFd_, reinterpret_cast<sockaddr*>(&address), addressSize) != 0) {
        close(socketFd_);
        socketFd_ = -1;
    }
    return true;
}

bool SingleInstance::takeWakeRequest() {
    if (socketFd_ < 0) return false;
    bool woken = false;
    char buffer[16];
    while (recv(socketFd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) woken = true;
    return woken;
}

bool launchFile(const std::string& realPath) {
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

long residentKilobytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    long kilobytes = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) break;
    std::fclose(status);
    return kilobytes;
}

} // namespace platform
