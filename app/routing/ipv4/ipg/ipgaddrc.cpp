// The IP address cache: the classification of (IP interface, source,
// destination) kept so that steady traffic does not walk every logical
// interface per datagram; at most 9000 entries in 2048 buckets, aged every
// minute, with its counters and display (SHOW IP CACHE).
#include "ipgaddrc.h"

#include <array>
#include <vector>

#include "ipgcmd.h"
#include "ipgip.h"
#include "ipgrx.h"
#include "sys.h"
#include "utl_calendar.h"
#include "utldate.h"
#include "utlprint.h"

namespace {

constexpr uint32_t BUCKETS_f = 2048;
constexpr uint32_t AGE_LIMIT_f = 4;

constexpr const char *DAY_NAMES_f[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::array<std::vector<ipAddressCacheEntryT *>, BUCKETS_f> buckets_f;
ipAddressCacheStatsT stats_f{};
// When the last entry went in and the last one was refused (kind NONE: never).
utlDateTimeT lastAddition_f{};
utlDateTimeT lastRejection_f{};

void stamp_f(utlDateTimeT *when)
{
    rtcDateTimeGet(when);
    // A clock never set still tells that it happened.
    if (when->kind == UTL_DATE_TIME_KIND_NONE)
        when->kind = UTL_DATE_TIME_KIND_TIME;
}

// "Last Addition ....... 12:00:05 on Monday 07-Dec-2026", or "-" when never.
void whenShow_f(uint32_t handle, const char *label, uint32_t dots, const utlDateTimeT &when)
{
    utlPrint(handle, "%s %r ", label, '.', dots);
    if (when.kind == UTL_DATE_TIME_KIND_NONE) {
        utlPrint(handle, "-\r\n");
        return;
    }
    const uint32_t day = UtlDateDayOfWeek(utlDateTimeFullYear(when.year), when.month, when.day);
    utlPrint(handle, "%T on %s %D\r\n", &when, day < 7 ? DAY_NAMES_f[day] : "???", &when);
}

uint32_t bucketOf_f(uint32_t ipIntIndex, uint32_t source, uint32_t destination)
{
    return (ipIntIndex + source + destination) % BUCKETS_f;
}

void remove_f(std::vector<ipAddressCacheEntryT *> &bucket, size_t at)
{
    delete bucket[at];
    bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(at));
    --stats_f.entries;
}

template <typename ShouldGoT>
void removeWhere_f(ShouldGoT shouldGo)
{
    if (stats_f.entries == 0)
        return;
    for (std::vector<ipAddressCacheEntryT *> &bucket : buckets_f) {
        for (size_t at = bucket.size(); at-- > 0;) {
            if (shouldGo(bucket[at]))
                remove_f(bucket, at);
        }
    }
}

const char *className_f(uint32_t addressClass)
{
    static constexpr const char *NAMES[] = {"Forward ", "Local",    "GenBcast", "SpcBcast", "MultOspf",
                                            "MultLmtd", "MultNorm", "MultLocl", "",         ""};
    return addressClass < 10 ? NAMES[addressClass] : "";
}

}  // namespace

ipAddressCacheEntryT *ipAddressCacheLookup(uint32_t ipIntIndex, uint32_t source, uint32_t destination)
{
    for (ipAddressCacheEntryT *entry : buckets_f[bucketOf_f(ipIntIndex, source, destination)]) {
        if (entry->ipIntIndex == ipIntIndex && entry->source == source && entry->destination == destination) {
            if (entry->age > 0)
                --entry->age;
            ++entry->count;
            ++stats_f.hits;
            return entry;
        }
    }
    return nullptr;
}

void ipAddressCacheAdd(uint32_t ipIntIndex, uint32_t source, uint32_t destination, uint32_t addressClass,
                       uint32_t l2Class, ipLogIntT *logInt)
{
    if (stats_f.entries >= IP_ADDRESS_CACHE_MAX) {
        ++stats_f.rejects;
        stamp_f(&lastRejection_f);
        return;
    }
    stamp_f(&lastAddition_f);
    buckets_f[bucketOf_f(ipIntIndex, source, destination)].push_back(
        new ipAddressCacheEntryT{ipIntIndex, source, destination, addressClass, logInt, 0, 0, l2Class});
    if (++stats_f.entries > stats_f.maxEntries)
        stats_f.maxEntries = stats_f.entries;
}

void ipAddressCacheDelete(const ipAddressCacheEntryT *entry)
{
    std::vector<ipAddressCacheEntryT *> &bucket =
        buckets_f[bucketOf_f(entry->ipIntIndex, entry->source, entry->destination)];
    for (size_t at = 0; at < bucket.size(); ++at) {
        if (bucket[at] == entry) {
            remove_f(bucket, at);
            ++stats_f.deletes;
            return;
        }
    }
}

void ipAddressCacheDeleteByLogInt(const ipLogIntT *logInt)
{
    removeWhere_f([logInt](const ipAddressCacheEntryT *entry) { return entry->logInt == logInt; });
}

void ipAddressCacheFlush()
{
    removeWhere_f([](const ipAddressCacheEntryT *) { return true; });
}

void ipAddressCacheAge()
{
    removeWhere_f([](ipAddressCacheEntryT *entry) { return ++entry->age >= AGE_LIMIT_f; });
}

void ipAddressCacheCountersClear()
{
    stats_f.hits = stats_f.rejects = stats_f.deletes = 0;
}

void ipAddressCacheMaxReset() { stats_f.maxEntries = stats_f.entries; }

ipAddressCacheStatsT ipAddressCacheStats() { return stats_f; }

void ipAddressCacheCountersShow(uint32_t handle)
{
    utlPrint(handle, "\r\nIP Address Cache Counters:\r\n");
    utlPrint(handle, "  hits ......... %U    rejects ...... %U\r\n", stats_f.hits, -10, stats_f.rejects, -10);
    utlPrint(handle, "  deletes ...... %U\r\n", stats_f.deletes, -10);
}

void ipAddressCacheShow(uint32_t handle)
{
    utlPrint(handle, "\r\nIP Address Cache\r\n%r\r\n", '-', 79);
    utlPrint(handle, "Entries %r %u\r\n", '.', 20, stats_f.entries);
    utlPrint(handle, "Max Entries %r %u\r\n", '.', 16, stats_f.maxEntries);
    whenShow_f(handle, "Last Addition", 14, lastAddition_f);
    whenShow_f(handle, "Last Rejection", 13, lastRejection_f);
    utlPrint(handle, "Source%rDestination%rInterface%rType%rAge  Count\r\n%r\r\n", ' ', 11, ' ', 6, ' ', 4, ' ', 8,
             '-', 79);
    for (const std::vector<ipAddressCacheEntryT *> &bucket : buckets_f) {
        for (const ipAddressCacheEntryT *entry : bucket) {
            const ipIntT *ipInt = entry->logInt != nullptr ? entry->logInt->ipInt : nullptr;
            utlPrint(handle, "%I  %I  %j  %w  %U   %U\r\n", entry->source, 15u, entry->destination, 15u,
                     ipInt != nullptr ? ipInt->ifId : 0u, entry->logInt != nullptr ? entry->logInt->number : 0u, 11,
                     className_f(entry->addressClass), 8, entry->age, 3, entry->count, -8);
        }
    }
    utlPrint(handle, "%r\r\n\r\n", '-', 79);
}

int32_t ipCmdShowCacheHandler(cmdContextT *context, const utlCmdRecordT *)
{
    ipAddressCacheShow(context->handle);
    return 1;
}
