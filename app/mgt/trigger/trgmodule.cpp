// Module events: another module reports its event for one of its triggers.
#include <cstddef>

#include "trgint.h"

namespace {

// The record keeps the latest events only.
constexpr size_t RECORD_MAX = 1000;
std::vector<trgModuleEventT> raised_f;

void record_f(uint32_t n, uint32_t moduleId, uint32_t event, const trgArgsT *args)
{
    if (raised_f.size() >= RECORD_MAX)
        raised_f.erase(raised_f.begin());
    raised_f.push_back({n, moduleId, event, args != nullptr ? args->count : 0});
}

}  // namespace

uint32_t trgModuleEventRaise(uint32_t n, uint32_t moduleId, uint32_t event, const trgArgsT *args)
{
    record_f(n, moduleId, event, args);
    const trgStateT &state = trgState_g;
    if (state.enabled == 0 || trgTriggerExists(n) == 0)
        return 0;
    const trgTriggerT *record = state.table[n];
    if (record->type != TRG_TYPE_MODULE || record->enabled == 0 || record->params.module.moduleId != moduleId ||
        record->params.module.event != event)
        return 0;
    utlDateTimeT now{};
    uint32_t secondOfDay = 0;
    trgGetCurrentTime(&now, &secondOfDay, nullptr);
    if (trgDayAndWindowCheck(record, &now, secondOfDay) != 0)
        trgActivate(n, 1, args);
    return 0;
}

std::vector<trgModuleEventT> trgModuleEventsTake()
{
    std::vector<trgModuleEventT> taken;
    taken.swap(raised_f);
    return taken;
}
