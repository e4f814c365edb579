/*
 * Accepts only http or https addresses, in any letter case, up to 2048 non-space ASCII characters,
 * with something after the scheme.
 */
#include <strings.h>

#include <cstring>

#include "platform/process.h"

namespace platform {

bool isWebAddress(const std::string& url) {
    size_t host = 0;
    for (const char* scheme : {"http://", "https://"})
        if (strncasecmp(url.c_str(), scheme, std::strlen(scheme)) == 0) host = std::strlen(scheme);
    if (host == 0 || host == url.size() || url.size() > 2048) return false;
    for (const char c : url)
        if (c <= ' ' || c >= 127) return false;
    // A third slash here means an empty host.
    return url[host] != '/';
}

} // namespace platform
