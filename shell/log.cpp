#include "shell/log.h"

// Placeholder until the log writer lands.
void logCheck(int32_t, const char*, const char*, int, const char*, const char*) {}
void logResultName(int32_t, const char*, const char*) {}
const char* ddResultName(int32_t) { return "not found"; }
