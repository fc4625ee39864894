// The per-port facts the VLAN layer, its MIB and ring protection read and
// set, walking the GVRP applications in list order.
#include <cstring>

#include "garpint.h"

namespace {

// The record of the port in the first application that has it, or null.
garpPortT *firstRecord_f(absPortNumT port)
{
    garpPortT *first = nullptr;
    garpEachApp(garpApplicationList_f, [&](garpApplicationT *app) {
        if (first == nullptr)
            first = garpPortRecord(app, port);
    });
    return first;
}

}  // namespace

uint32_t garpPortGvrpEnabledGet(absPortNumT port)
{
    uint32_t enabled = 0;
    garpEachApp(garpApplicationList_f, [&](garpApplicationT *app) {
        if (app->enabled != 0 && garpPortRecord(app, port) != nullptr)
            enabled = 1;
    });
    return enabled;
}

uint32_t garpPortStatusGet(absPortNumT port)
{
    const garpPortT *record = firstRecord_f(port);
    if (record == nullptr)
        return 1;
    return record->mode == GARP_MODE_NORMAL && record->app->enabled != 0 ? 0 : 1;
}

void garpPortModeSet(absPortNumT port, uint32_t value)
{
    if (value != 0 && value != 1)
        return;
    garpEachApp(garpApplicationList_f, [&](garpApplicationT *app) {
        if (garpPortT *record = garpPortRecord(app, port); record != nullptr)
            record->mode = value == 1 ? GARP_MODE_NORMAL : GARP_MODE_NONE;
    });
}

uint32_t garpPortFailedRegistrationsGet(absPortNumT port)
{
    const garpPortT *record = firstRecord_f(port);
    return record != nullptr ? record->failures : 0;
}

void garpPortLastPduOriginGet(absPortNumT port, uint8_t mac[6])
{
    garpEachApp(garpApplicationList_f, [&](garpApplicationT *app) {
        if (const garpPortT *record = garpPortRecord(app, port); record != nullptr)
            std::memcpy(mac, record->lastPduOrigin, 6);
    });
}
