// Module events: no trigger is defined in this image yet, so an event is
// recorded and activates nothing.
#include "trg.h"

#include <cstddef>

namespace {

// The record keeps the latest events only.
constexpr size_t RECORD_MAX = 1000;
std::vector<trgModuleEventT> raised_f;

}  // namespace

uint32_t trgModuleEventRaise(uint32_t trigger, uint32_t module, uint32_t event, uint32_t argument)
{
    if (raised_f.size() >= RECORD_MAX)
        raised_f.erase(raised_f.begin());
    raised_f.push_back({trigger, module, event, argument});
    return 0;
}

std::vector<trgModuleEventT> trgModuleEventsTake()
{
    std::vector<trgModuleEventT> taken;
    taken.swap(raised_f);
    return taken;
}
