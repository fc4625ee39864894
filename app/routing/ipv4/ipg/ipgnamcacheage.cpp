// The DNS cache's ageing, once a minute: every entry loses the seconds
// since its TTL was last brought up to date, and goes when none remain.
#include "ipgnamint.h"
#include "sys.h"

void ipgDnsCacheAgeTimeout(uintptr_t)
{
    const uint32_t now = sysMsOfDay_g;
    utlQueueT *at = ipgDnsCache_g.entries.next;
    while (at != &ipgDnsCache_g.entries) {
        auto *entry = reinterpret_cast<ipgDnsCacheEntryT *>(at);
        at = at->next;
        // Milliseconds of the day: a time added before midnight is a day back.
        const uint32_t elapsedMs = now >= entry->timeAdded ? now - entry->timeAdded
                                                           : now + SYS_MS_PER_DAY - entry->timeAdded;
        const uint32_t elapsed = elapsedMs / 1000;
        if (elapsed >= entry->ttl) {
            ipgDnsCacheEntryDelete(entry, 1);
            continue;
        }
        entry->ttl -= elapsed;
        entry->timeAdded = now;
    }
    if (ipgDnsCache_g.count != 0) {
        utlTimerTimeoutSet(&ipgDnsCache_g.ageTimer, 6);
        utlTimerStart(&ipgDnsCache_g.ageTimer);
    }
}
