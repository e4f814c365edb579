#include "platform/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

#include <sys/file.h>
#include <sys/signalfd.h>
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

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
    for (int* fd : {&socketFd_, &lockFd_, &folderFd_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

InstanceLock SingleInstance::acquire(const std::string& folder) {
    release();
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) break;
    }
    sockaddr_un address;
    const socklen_t addressSize = fillAddress(folder, address);

    // Each lock: taken, held by another copy, or not to be had here.
    bool otherCopy = false;
    const auto lock = [&otherCopy](int& fd) {
        if (fd < 0) return;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return;
        otherCopy = otherCopy || errno == EWOULDBLOCK;
        close(fd);
        fd = -1;
    };
    folderFd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    lock(folderFd_);
    lockFd_ = open((folder + "/giftfall.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    lock(lockFd_);
    if (otherCopy) {
        release();
        // Poke the running copy's wake-up socket so it comes to the front.
        const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            sendto(fd, "wake", 4, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), addressSize);
            close(fd);
        }
        return InstanceLock::OtherCopy;
    }
    if (!holdsLock()) return InstanceLock::Unavailable;
    socketFd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd_ >= 0 && bind(socketFd_, reinterpret_cast<sockaddr*>(&address), addressSize) != 0) {
        close(socketFd_);
        socketFd_ = -1;
    }
    return InstanceLock::Held;
}

bool SingleInstance::takeWakeRequest() {
    if (socketFd_ < 0) return false;
    bool woken = false;
    char buffer[16];
    while (recv(socketFd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) woken = true;
    return woken;
}

EndRequests::EndRequests() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&ending, signal);
    blocked_ = pthread_sigmask(SIG_BLOCK, &ending, &oldMask_) == 0;
    // Without the descriptor the signals keep their default action: better than never ending.
    if (blocked_) fd_ = signalfd(-1, &ending, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0 && blocked_) {
        pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
        blocked_ = false;
    }
}

EndRequests::~EndRequests() {
    // What came too late to be taken is dropped: the game has ended in order already.
    while (take() != 0) {}
    if (fd_ >= 0) close(fd_);
    if (blocked_) pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
}

int EndRequests::take() {
    signalfd_siginfo info;
    if (fd_ < 0 || read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return 0;
    return static_cast<int>(info.ssi_signo);
}

bool openWebAddress(const std::string& url) {
    if (!isWebAddress(url)) return false;
    char opener[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {opener, argument.data(), nullptr};
    // The opener starts with no signal blocked, whatever the game blocks.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, opener, nullptr, &attributes, argv, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    if (!started) return false;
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
