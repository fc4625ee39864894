// The service's clock: the host's real-time clock plus a correction, and
// the UTC offset. Both are kept in the board directory in a small text file
// ("time_service.txt": one line "correction_ms <n>", one "utc_offset <n>"),
// replaced whole through a temporary file and a rename, so that a reader
// never sees half of it.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "time_server_int.h"
#include "utl_trap.h"

namespace {

constexpr char stateFileName_f[] = "time_service.txt";
constexpr char stateTemporarySuffix_f[] = ".tmp";
constexpr char stateFormat_f[] = "correction_ms %" SCNd64 "\nutc_offset %" SCNd32 "\n";
constexpr char stateWriteFormat_f[] = "correction_ms %" PRId64 "\nutc_offset %" PRId32 "\n";

// Milliseconds added to the host clock.
int64_t correctionMs_f = 0;
int32_t utcOffset_f = 0;

// The state file's path; FALSE when the unit has no board directory.
BOOL statePath(std::string *path)
{
    const char *directory = nullptr;
    if (OsBoardDirectoryGet(&directory) != Success)
        return FALSE;
    *path = std::string(directory) + "/" + stateFileName_f;
    return TRUE;
}

BOOL hostClockRead(int64_t *milliseconds)
{
    std::timespec now{};
    if (std::timespec_get(&now, TIME_UTC) != TIME_UTC)
        return FALSE;
    *milliseconds = static_cast<int64_t>(now.tv_sec) * TIME_MS_PER_SECOND +
                    now.tv_nsec / (1000000000 / TIME_MS_PER_SECOND);
    return TRUE;
}

// Writes both values to a temporary file and renames it over the state
// file; FALSE (the old file untouched) when any step fails.
BOOL stateStore(int64_t correctionMs, int32_t utcOffset)
{
    std::string path;
    if (!statePath(&path))
        return FALSE;
    const std::string temporary = path + stateTemporarySuffix_f;
    std::FILE *file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr)
        return FALSE;
    const bool written = std::fprintf(file, stateWriteFormat_f, correctionMs, utcOffset) > 0 &&
                         std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) {
        std::filesystem::rename(temporary, path, error);
        if (!error)
            return TRUE;
    }
    std::filesystem::remove(temporary, error);
    return FALSE;
}

}  // namespace

void TimeServerStateLoad()
{
    std::string path;
    if (!statePath(&path))
        return;
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return;
    int64_t correctionMs = 0;
    int32_t utcOffset = 0;
    const int fields = std::fscanf(file, stateFormat_f, &correctionMs, &utcOffset);
    std::fclose(file);
    if (fields != 2 || utcOffset < TIME_UTC_OFFSET_MIN || utcOffset > TIME_UTC_OFFSET_MAX) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return;
    }
    correctionMs_f = correctionMs;
    utcOffset_f = utcOffset;
}

BOOL TimeServerClockRead(int64_t *milliseconds)
{
    int64_t host = 0;
    if (!hostClockRead(&host))
        return FALSE;
    *milliseconds = host + correctionMs_f;
    return TRUE;
}

BOOL TimeServerClockSet(int64_t milliseconds)
{
    int64_t host = 0;
    if (!hostClockRead(&host))
        return FALSE;
    const int64_t correctionMs = milliseconds - host;
    if (!stateStore(correctionMs, utcOffset_f))
        return FALSE;
    correctionMs_f = correctionMs;
    return TRUE;
}

int32_t TimeServerUtcOffsetGet() { return utcOffset_f; }

BOOL TimeServerUtcOffsetSet(int32_t offset)
{
    if (!stateStore(correctionMs_f, offset))
        return FALSE;
    utcOffset_f = offset;
    return TRUE;
}
