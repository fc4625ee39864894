// The per-interface counters of received messages.
#include "pim4int.h"
#include "pim4msg.h"

namespace {

// A type's column: its counter index, or unknown for a type above 9.
uint32_t column_f(uint32_t type)
{
    return type < PIM4_TYPE_COUNT ? pim4MsgCounterIndex(type) : PIM4_CNT_UNKNOWN;
}

void count_f(pim4InterfaceT *pimInt, uint32_t array, uint32_t type)
{
    ++pimInt->counters[array][column_f(type)];
    ++pimInt->counters[array][PIM4_CNT_TOTAL];
}

}  // namespace

void pim4CountIn(pim4InterfaceT *pimInt, uint32_t type)
{
    count_f(pimInt, PIM4_CNT_IN, type);
}

void pim4CountBad(pim4InterfaceT *pimInt, uint32_t type)
{
    count_f(pimInt, PIM4_CNT_BAD, type);
}

void pim4CountWrong(pim4InterfaceT *pimInt, uint32_t type)
{
    count_f(pimInt, PIM4_CNT_WRONG, type);
}
