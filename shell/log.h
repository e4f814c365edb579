// Diagnostic log "gerr.log" in the player's folder: one record per failed platform call,
// a header once per run on the first failure, every record flushed at once.
#pragma once
#include <cstdint>

// Appends one record: module, line, the literal text of the tested expression and its value.
// buildDate / buildTime are the stamps of the calling module ("Jul  2 2008", "13:43:02").
void logCheck(int32_t value, const char* expression, const char* module, int line,
              const char* buildDate, const char* buildTime);

// Writes the symbolic name of a display result code after the record just written, with no
// line end (the next record of the run continues on the same line).
void logResultName(int32_t result, const char* buildDate, const char* buildTime);

// Symbolic name of a display result code, or "not found".
const char* ddResultName(int32_t code);

// A check site: logs `value` with the literal text `expressionText` when `failed` holds.
#define GF_LOG_CHECK(failed, value, expressionText)                                           \
    do {                                                                                       \
        if (failed) logCheck((value), (expressionText), __FILE__, __LINE__, __DATE__, __TIME__); \
    } while (0)
