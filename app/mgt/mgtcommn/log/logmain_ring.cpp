// The RAM ring of generated records: the newest LOG_RING_SIZE records, in
// order, until a reader takes them.
#include <array>

#include "logint.h"

namespace {

std::array<logRecordedT, LOG_RING_SIZE> ring_f;
size_t ringFirst_f = 0;  // index of the oldest record
size_t ringCount_f = 0;
bool kept_f = true;

}  // namespace

void logRingKeep(bool keep)
{
    kept_f = keep;
    if (!keep)
        logRingClear();
}

bool logRingKept()
{
    return kept_f;
}

void logRingAdd(logRecordedT &&record)
{
    if (!kept_f)
        return;
    if (ringCount_f == LOG_RING_SIZE) {
        ring_f[ringFirst_f] = std::move(record);
        ringFirst_f = (ringFirst_f + 1) % LOG_RING_SIZE;
        return;
    }
    ring_f[(ringFirst_f + ringCount_f) % LOG_RING_SIZE] = std::move(record);
    ++ringCount_f;
}

void logRingClear()
{
    for (size_t i = 0; i < ringCount_f; ++i)
        ring_f[(ringFirst_f + i) % LOG_RING_SIZE] = logRecordedT{};
    ringFirst_f = 0;
    ringCount_f = 0;
}

std::vector<logRecordedT> logRecordedTake()
{
    std::vector<logRecordedT> taken;
    taken.reserve(ringCount_f);
    for (size_t i = 0; i < ringCount_f; ++i)
        taken.push_back(std::move(ring_f[(ringFirst_f + i) % LOG_RING_SIZE]));
    logRingClear();
    return taken;
}
