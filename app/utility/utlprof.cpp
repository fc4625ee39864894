// The callback profile: count, minimum, maximum and total duration of each
// timer callback, printed at most every 30 seconds.
#include "utlprof.h"

#include <array>

#include "sys.h"
#include "utltslog.h"

uint32_t utlProfileSwitch_g = 0;

namespace {

struct profileEntryT {
    uint32_t count;
    uint32_t maximum;
    uint64_t total;  // wide enough for long runs
    uint32_t minimum;
    uintptr_t key;   // callback address; 0 marks a free entry
};

constexpr utlPrintHandleT profileHandle_f = 16;
constexpr uint32_t printInterval_f = 30000;
constexpr uint32_t msPerDay_f = 86400000;

constexpr char dumpHeader_f[] = "\r\nReference Occurances Time(us)     Min/     Ave/     Max\r\n";
constexpr char dumpLine_f[] = "%X      %U          %U %U %U\r\n";

std::array<profileEntryT, UTL_PROFILE_ENTRIES> profile_f{};
uint32_t lastPrint_f = 0;  // millisecond of the day of the last automatic print

// The key's entry, else the first free one; nullptr when the table is full.
profileEntryT *entryFind_f(uintptr_t key)
{
    profileEntryT *free = nullptr;
    for (profileEntryT &entry : profile_f) {
        if (entry.key == key)
            return &entry;
        if (entry.key == 0 && free == nullptr)
            free = &entry;
    }
    return free;
}

void entryCount_f(profileEntryT *entry, uintptr_t key, uint32_t microseconds)
{
    if (entry->key == 0) {
        *entry = {1, microseconds, microseconds, microseconds, key};
        return;
    }
    ++entry->count;
    entry->total += microseconds;
    if (microseconds < entry->minimum)
        entry->minimum = microseconds;
    if (microseconds > entry->maximum)
        entry->maximum = microseconds;
}

// Prints the table when more than 30 s have passed since the last print;
// the first time only notes the time.
void autoPrint_f()
{
    const uint32_t now = sysMsOfDay_g;
    const uint32_t elapsed = now >= lastPrint_f ? now - lastPrint_f : now + msPerDay_f - lastPrint_f;
    if (elapsed <= printInterval_f)
        return;
    if (lastPrint_f != 0)
        utlProfileDump(profileHandle_f);
    lastPrint_f = now;
}

}  // namespace

void utlProfileInit()
{
    utlTimestampLogReset();
    profile_f.fill(profileEntryT{});
    utlProfileSwitch_g = 0;
    lastPrint_f = 0;
}

void utlProfileRecord(uintptr_t key, uint32_t microseconds)
{
    if (key == 0)
        return;
    profileEntryT *entry = entryFind_f(key);
    if (entry != nullptr)
        entryCount_f(entry, key, microseconds);
    autoPrint_f();
}

void utlProfileDump(utlPrintHandleT handle)
{
    utlPrint(handle, dumpHeader_f);
    for (const profileEntryT &entry : profile_f) {
        if (entry.key == 0)
            continue;
        // Printed in eight digits: the low word of the callback's address.
        utlPrint(handle, dumpLine_f, static_cast<uint32_t>(entry.key), 8, entry.count, 5, entry.minimum, 8,
                 static_cast<uint32_t>(entry.total / entry.count), 8, entry.maximum, 8);
    }
}
