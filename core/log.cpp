/*
 * Turns check failures into text records and passes each one to a single process-wide
 * DiagnosticLog. That log holds one mutex over its stream, clock and context. It opens gerr.log
 * only on the first write after start or after a close, writing the run header first. It puts a
 * context line before a record whenever the context changed since it was last named. Result codes
 * become names by a linear search of a fixed table.
 */
#include "core/log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "config/gamepath.h"

namespace {

// ORs the code into the low word of 0x88760000, so ddCode(5) is 0x88760005, stored as a negative
// int32_t to match the signed codes ddResultName receives.
constexpr int32_t ddCode(uint32_t code) { return static_cast<int32_t>(0x88760000u | code); }

struct ResultName {
    int32_t code;
    const char* name;
};

// The display result codes: facility 0x876 with the code in the low word, except for the
// generic COM failures, which keep their display names.
constexpr ResultName kResultNames[] = {
    {0, "DD_OK"},
    {static_cast<int32_t>(0x80004001u), "DDERR_UNSUPPORTED"},    // E_NOTIMPL
    {static_cast<int32_t>(0x80004005u), "DDERR_GENERIC"},        // E_FAIL
    {static_cast<int32_t>(0x800401F0u), "DDERR_NOTINITIALIZED"}, // CO_E_NOTINITIALIZED
    {static_cast<int32_t>(0x8007000Eu), "DDERR_OUTOFMEMORY"},    // E_OUTOFMEMORY
    {static_cast<int32_t>(0x80070057u), "DDERR_INVALIDPARAMS"},  // E_INVALIDARG
    {ddCode(5), "DDERR_ALREADYINITIALIZED"},
    {ddCode(10), "DDERR_CANNOTATTACHSURFACE"},
    {ddCode(20), "DDERR_CANNOTDETACHSURFACE"},
    {ddCode(40), "DDERR_CURRENTLYNOTAVAIL"},
    {ddCode(55), "DDERR_EXCEPTION"},
    {ddCode(90), "DDERR_HEIGHTALIGN"},
    {ddCode(95), "DDERR_INCOMPATIBLEPRIMARY"},
    {ddCode(100), "DDERR_INVALIDCAPS"},
    {ddCode(110), "DDERR_INVALIDCLIPLIST"},
    {ddCode(120), "DDERR_INVALIDMODE"},
    {ddCode(130), "DDERR_INVALIDOBJECT"},
    {ddCode(145), "DDERR_INVALIDPIXELFORMAT"},
    {ddCode(150), "DDERR_INVALIDRECT"},
    {ddCode(160), "DDERR_LOCKEDSURFACES"},
    {ddCode(170), "DDERR_NO3D"},
    {ddCode(180), "DDERR_NOALPHAHW"},
    {ddCode(205), "DDERR_NOCLIPLIST"},
    {ddCode(210), "DDERR_NOCOLORCONVHW"},
    {ddCode(212), "DDERR_NOCOOPERATIVELEVELSET"},
    {ddCode(215), "DDERR_NOCOLORKEY"},
    {ddCode(220), "DDERR_NOCOLORKEYHW"},
    {ddCode(222), "DDERR_NODIRECTDRAWSUPPORT"},
    {ddCode(225), "DDERR_NOEXCLUSIVEMODE"},
    {ddCode(230), "DDERR_NOFLIPHW"},
    {ddCode(240), "DDERR_NOGDI"},
    {ddCode(250), "DDERR_NOMIRRORHW"},
    {ddCode(255), "DDERR_NOTFOUND"},
    {ddCode(260), "DDERR_NOOVERLAYHW"},
    {ddCode(280), "DDERR_NORASTEROPHW"},
    {ddCode(290), "DDERR_NOROTATIONHW"},
    {ddCode(310), "DDERR_NOSTRETCHHW"},
    {ddCode(316), "DDERR_NOT4BITCOLOR"},
    {ddCode(317), "DDERR_NOT4BITCOLORINDEX"},
    {ddCode(320), "DDERR_NOT8BITCOLOR"},
    {ddCode(330), "DDERR_NOTEXTUREHW"},
    {ddCode(335), "DDERR_NOVSYNCHW"},
    {ddCode(340), "DDERR_NOZBUFFERHW"},
    {ddCode(350), "DDERR_NOZOVERLAYHW"},
    {ddCode(360), "DDERR_OUTOFCAPS"},
    {ddCode(380), "DDERR_OUTOFVIDEOMEMORY"},
    {ddCode(382), "DDERR_OVERLAYCANTCLIP"},
    {ddCode(384), "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
    {ddCode(387), "DDERR_PALETTEBUSY"},
    {ddCode(400), "DDERR_COLORKEYNOTSET"},
    {ddCode(410), "DDERR_SURFACEALREADYATTACHED"},
    {ddCode(420), "DDERR_SURFACEALREADYDEPENDENT"},
    {ddCode(430), "DDERR_SURFACEBUSY"},
    {ddCode(435), "DDERR_CANTLOCKSURFACE"},
    {ddCode(440), "DDERR_SURFACEISOBSCURED"},
    {ddCode(450), "DDERR_SURFACELOST"},
    {ddCode(460), "DDERR_SURFACENOTATTACHED"},
    {ddCode(470), "DDERR_TOOBIGHEIGHT"},
    {ddCode(480), "DDERR_TOOBIGSIZE"},
    {ddCode(490), "DDERR_TOOBIGWIDTH"},
    {ddCode(510), "DDERR_UNSUPPORTEDFORMAT"},
    {ddCode(520), "DDERR_UNSUPPORTEDMASK"},
    {ddCode(537), "DDERR_VERTICALBLANKINPROGRESS"},
    {ddCode(540), "DDERR_WASSTILLDRAWING"},
    {ddCode(560), "DDERR_XALIGN"},
    {ddCode(561), "DDERR_INVALIDDIRECTDRAWGUID"},
    {ddCode(562), "DDERR_DIRECTDRAWALREADYCREATED"},
    {ddCode(563), "DDERR_NODIRECTDRAWHW"},
    {ddCode(564), "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {ddCode(565), "DDERR_NOEMULATION"},
    {ddCode(566), "DDERR_REGIONTOOSMALL"},
    {ddCode(567), "DDERR_CLIPPERISUSINGHWND"},
    {ddCode(568), "DDERR_NOCLIPPERATTACHED"},
    {ddCode(569), "DDERR_NOHWND"},
    {ddCode(570), "DDERR_HWNDSUBCLASSED"},
    {ddCode(571), "DDERR_HWNDALREADYSET"},
    {ddCode(572), "DDERR_NOPALETTEATTACHED"},
    {ddCode(573), "DDERR_NOPALETTEHW"},
    {ddCode(574), "DDERR_BLTFASTCANTCLIP"},
    {ddCode(575), "DDERR_NOBLTHW"},
    {ddCode(576), "DDERR_NODDROPSHW"},
    {ddCode(577), "DDERR_OVERLAYNOTVISIBLE"},
    {ddCode(578), "DDERR_NOOVERLAYDEST"},
    {ddCode(579), "DDERR_INVALIDPOSITION"},
    {ddCode(580), "DDERR_NOTAOVERLAYSURFACE"},
    {ddCode(581), "DDERR_EXCLUSIVEMODEALREADYSET"},
    {ddCode(582), "DDERR_NOTFLIPPABLE"},
    {ddCode(583), "DDERR_CANTDUPLICATE"},
    {ddCode(584), "DDERR_NOTLOCKED"},
    {ddCode(585), "DDERR_CANTCREATEDC"},
    {ddCode(586), "DDERR_NODC"},
    {ddCode(587), "DDERR_WRONGMODE"},
    {ddCode(588), "DDERR_IMPLICITLYCREATED"},
    {ddCode(589), "DDERR_NOTPALETTIZED"},
    {ddCode(590), "DDERR_UNSUPPORTEDMODE"},
    {ddCode(591), "DDERR_NOMIPMAPHW"},
    {ddCode(592), "DDERR_INVALIDSURFACETYPE"},
    {ddCode(600), "DDERR_NOOPTIMIZEHW"},
    {ddCode(601), "DDERR_NOTLOADED"},
    {ddCode(602), "DDERR_NOFOCUSWINDOW"},
    {ddCode(620), "DDERR_DCALREADYCREATED"},
    {ddCode(630), "DDERR_NONONLOCALVIDMEM"},
    {ddCode(640), "DDERR_CANTPAGELOCK"},
    {ddCode(660), "DDERR_CANTPAGEUNLOCK"},
    {ddCode(680), "DDERR_NOTPAGELOCKED"},
    {ddCode(690), "DDERR_MOREDATA"},
    {ddCode(695), "DDERR_VIDEONOTACTIVE"},
    {ddCode(699), "DDERR_DEVICEDOESNTOWNSURFACE"},
};
// Pins the table at 108 entries, so an entry lost or added while editing stops the build.
static_assert(sizeof kResultNames / sizeof kResultNames[0] == 108);

LogTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than shared static storage; tm_year counts from
    // 1900 and tm_mon from 0, hence the corrections below.
    localtime_r(&now, &local);
    return LogTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Two passes of snprintf: the first, with no buffer, measures the text; the second writes into a
// buffer one byte longer for the terminator, which resize then drops. A negative (failed) or zero
// length gives an empty string.
std::string format(const char* pattern, auto... values) {
    const int length = std::snprintf(nullptr, 0, pattern, values...);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, values...);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Keeps a null module, expression or build stamp from reaching a %s conversion.
const char* orEmpty(const char* text) { return text ? text : ""; }

// The one log stream. Never destroyed, so that a record from the audio thread during exit
// still finds it; every record is already flushed, so nothing is lost by not closing it.
class DiagnosticLog {
public:
    void setClock(LogClock clock) {
        std::lock_guard lock(mutex_);
        // A null clock restores localNow, so clock_ is never null when open calls it.
        clock_ = clock ? clock : localNow;
    }

    void close() {
        std::lock_guard lock(mutex_);
        if (stream_) std::fclose(stream_);
        // A null stream makes the next write reopen the file and write a new header.
        stream_ = nullptr;
        // The next run names the context again under its own header.
        named_.clear();
        lineOpen_ = false;
    }

    void setContext(const std::string& context) {
        std::lock_guard lock(mutex_);
        context_ = context;
    }

    // Writes `text` as one piece, opening the file with the run's header first when needed, and
    // the context first when it changed since it was last named.
    void write(const std::string& text, const char* buildDate, const char* buildTime) {
        std::lock_guard lock(mutex_);
        // When the file cannot be opened the record is dropped; the next write tries again.
        if (!stream_ && !open(buildDate, buildTime)) return;
        std::string out;
        // Example: after setContext("replays\12.gfr"), the first record gets the Replay line and
        // the following ones get none until the context changes; setting "" afterwards updates
        // named_ but writes no line.
        if (context_ != named_) {
            named_ = context_;
            // A line of its own, also after a result name that left its line open.
            if (!named_.empty())
                out = format("%s------------------- Replay: %s -------------------\n", lineOpen_ ? "\n" : "",
                             named_.c_str());
        }
        out += text;
        // Context line and record go out in one fputs under the lock, so no record of another
        // thread lands between them; the flush hands the text to the system at once.
        std::fputs(out.c_str(), stream_);
        std::fflush(stream_);
        // A result name written alone leaves lineOpen_ set, so a following context line starts
        // with its own line end.
        if (!out.empty()) lineOpen_ = out.back() != '\n';
    }

private:
    bool open(const char* buildDate, const char* buildTime) {
        const LogTime t = clock_();
        // Opened for appending, so each run's records follow those of earlier runs.
        stream_ = gamepath::open("gerr.log", "a");
        if (!stream_) return false;
        // The run date is written day:month:year, with no zero padding.
        std::fputs(format("------------------- Compilation data: %s time: %s -------------------\n"
                          "------------------- Run data: %d:%d:%d time: %d:%d:%d -------------------\n",
                          orEmpty(buildDate), orEmpty(buildTime), t.day, t.month, t.year, t.hour, t.minute,
                          t.second)
                       .c_str(),
                   stream_);
        return true;
    }

    // Guards every field below; each public method takes it before touching them.
    std::mutex mutex_;
    FILE* stream_ = nullptr;
    LogClock clock_ = localNow;
    std::string context_, named_; // what the game does now; what the log named last
    bool lineOpen_ = false;       // the last write ended inside a line
};

DiagnosticLog& diagnosticLog() {
    // The function-local static is initialised once even when two threads call first, and the heap
    // object is never deleted.
    static DiagnosticLog* log = new DiagnosticLog;
    return *log;
}

// Example: record(5, "x < 0", "gfx.cpp", 12) gives "gfx.cpp line: 12  -  x < 0 = 5" followed by a
// line end.
std::string record(int32_t value, const char* expression, const char* module, int line) {
    return format("%s line: %d  -  %s = %d\n", orEmpty(module), line, orEmpty(expression),
                  static_cast<int>(value));
}

} // namespace

void logCheck(int32_t value, const char* expression, const char* module, int line, const char* buildDate,
              const char* buildTime) {
    diagnosticLog().write(record(value, expression, module, line), buildDate, buildTime);
}

void logResultName(int32_t result, const char* buildDate, const char* buildTime) {
    diagnosticLog().write(ddResultName(result), buildDate, buildTime);
}

void logCheckWithName(int32_t value, const char* expression, const char* module, int line,
                      const char* buildDate, const char* buildTime) {
    diagnosticLog().write(record(value, expression, module, line) + ddResultName(value), buildDate,
                          buildTime);
}

// Searches the whole table in order and returns the first matching name; a code it lacks, such as
// any non-negative code other than 0, gives "not found".
const char* ddResultName(int32_t code) {
    for (const ResultName& entry : kResultNames)
        if (entry.code == code) return entry.name;
    return "not found";
}

void logSetClock(LogClock clock) { diagnosticLog().setClock(clock); }

void logClose() { diagnosticLog().close(); }

void logSetContext(const std::string& context) { diagnosticLog().setContext(context); }
