// Diagnostic log "gerr.log" in the player's folder: one record per failed platform call,
// a header once per run on the first failure, every record flushed at once. Safe to call from
// the main and the audio thread at the same time: each record is written whole.
#pragma once
#include <cstdint>
#include <string>

// Appends one record: module, line, the literal text of the tested expression and its value.
// buildDate / buildTime are the stamps of the calling module ("Jul  2 2008", "13:43:02"); those
// of the run's first record go into the run's header.
void logCheck(int32_t value, const char* expression, const char* module, int line, const char* buildDate,
              const char* buildTime);

// Writes the symbolic name of a display result code after the record just written, with no
// line end (the next record of the run continues on the same line).
void logResultName(int32_t result, const char* buildDate, const char* buildTime);

// A record directly followed by the result's name, as one write that no record of another
// thread can come between.
void logCheckWithName(int32_t value, const char* expression, const char* module, int line,
                      const char* buildDate, const char* buildTime);

// Symbolic name of a display result code (DD_OK, DDERR_SURFACELOST, ...), or "not found".
const char* ddResultName(int32_t code);

// The local time written into a run's header.
struct LogTime {
    int year, month, day, hour, minute, second;
};
using LogClock = LogTime (*)();
// Replaces the local-time source (tests use a fixed clock); null restores the real one.
void logSetClock(LogClock clock);
// Closes the log: the next failure starts a new run with its own header. Called at exit.
void logClose();
// What the game is doing now, named before the next record in a line of its own
// ("------------------- Replay: replays\12.gfr -------------------") whenever it differs from the
// last one named (a bug report then carries the exact game); empty for nothing to name.
void logSetContext(const std::string& context);

// A check site: logs `value` with the literal text `expressionText` when `failed` holds.
#define GF_LOG_CHECK(failed, value, expressionText)                                                          \
    do {                                                                                                     \
        if (failed) logCheck((value), (expressionText), __FILE__, __LINE__, __DATE__, __TIME__);             \
    } while (0)

// A check site of a display surface call: the record is followed by the result's name.
#define GF_LOG_CHECK_NAMED(failed, value, expressionText)                                                    \
    do {                                                                                                     \
        if (failed) logCheckWithName((value), (expressionText), __FILE__, __LINE__, __DATE__, __TIME__);     \
    } while (0)
