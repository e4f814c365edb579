// Process-level services: one running copy per player (a second start wakes the first and
// leaves), the signals that ask the program to end, handing a web address to the desktop's
// opener, and the process's own memory use.
#pragma once
#include <signal.h>

#include <string>

namespace platform {

// What SingleInstance::acquire found.
enum class InstanceLock {
    Held,        // this process is the one copy for the folder
    OtherCopy,   // another copy runs: it has been asked to come to the front
    Unavailable, // no lock can be taken there (a read-only folder, a lock file that is a folder)
};

// Owns the lock that makes this process the one running copy for a player's folder.
class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Locks the folder itself and its "giftfall.lock" (the lock file alone is what older
    // copies take, the folder is locked where the file cannot be made). Held when either lock
    // is taken (and a wake-up socket is listening); OtherCopy when another copy holds either;
    // Unavailable when neither can be taken: a copy that runs then must not write there, as
    // it cannot know whether another does.
    InstanceLock acquire(const std::string& folder);

    // True once for every wake-up request another start has sent since the last call.
    bool takeWakeRequest();

    // This process holds the lock: no other copy uses the folder.
    bool holdsLock() const { return lockFd_ >= 0 || folderFd_ >= 0; }

private:
    void release();

    int lockFd_ = -1;
    int folderFd_ = -1;
    // The page's version has no wake-up socket.
    [[maybe_unused]] int socketFd_ = -1;
};

// The signals that ask a program to end (SIGHUP when its terminal closes or the user logs out,
// SIGTERM, SIGINT) become a request the main loop reads, so the game ends in order and saves.
// Make it on the main thread before any other thread starts: the signals are blocked there and
// in every thread started later, and read from a signal descriptor. SIGQUIT keeps its core dump.
// The blocking ends with the object (a request not taken by then is dropped).
class EndRequests {
public:
    EndRequests();
    ~EndRequests();
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // The signal that asked the program to end since the last call, or 0.
    int take();

private:
    // A page gets no signals: its version keeps none of this.
    [[maybe_unused]] int fd_ = -1;
    [[maybe_unused]] bool blocked_ = false;
    [[maybe_unused]] sigset_t oldMask_{}; // the thread's signal mask before
};

// An http or https address as a web page may be opened by the desktop: nothing but printable
// ASCII, no blank, and a host after the scheme.
bool isWebAddress(const std::string& url);

// Hands a web address (isWebAddress) to the desktop's opener (xdg-open), started directly
// without a shell and not waited for. False when the address is refused or the opener could
// not be started.
bool openWebAddress(const std::string& url);

// The resident size of this process in kB (VmRSS); -1 where the system does not tell it.
long residentKilobytes();

} // namespace platform
