// The page's side of the process services: a page is one copy of the game by itself, nothing
// sends it signals, and it opens no other page on the player's behalf.
#include <emscripten/heap.h>

#include "platform/process.h"

namespace platform {

SingleInstance::~SingleInstance() = default;
void SingleInstance::release() {}

InstanceLock SingleInstance::acquire(const std::string&) {
    // The page takes the browser's lock on the player's storage before the game starts.
    lockFd_ = 0;
    return InstanceLock::Held;
}

bool SingleInstance::takeWakeRequest() { return false; }

EndRequests::EndRequests() = default;
EndRequests::~EndRequests() = default;
int EndRequests::take() { return 0; }

bool openWebAddress(const std::string&) { return false; }

long residentKilobytes() { return static_cast<long>(emscripten_get_heap_size() / 1024); }

} // namespace platform
