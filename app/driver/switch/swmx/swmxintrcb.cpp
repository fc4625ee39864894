// Kit events as switch work: the idle step that runs the interrupt
// scheduler, the registration of the chip layer's event callbacks, and the
// callbacks that count events and turn link causes into port updates.
#include <iterator>

#include "mono.h"
#include "pssVekApp.h"
#include "pssVekAppIntWa.h"
#include "swiidle.h"
#include "switch.h"
#include "switrace.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "swmxtrfc.h"
#include "switchkit_qos.h"
#include "switchkit_host.h"

namespace {

constexpr uint32_t GROUP_TWIST_D12 = 0x02;
constexpr uint32_t GROUP_TWIST_D52 = 0x03;
constexpr uint32_t GROUP_4 = 0x04;
constexpr uint32_t GROUP_TIGER12 = 0x0E;
constexpr uint32_t GROUP_TIGER52 = 0x0F;
constexpr uint32_t GROUP_10G = 0x10;
constexpr uint32_t CAUSE_METER_1 = 0x47;
constexpr uint32_t CAUSE_METER_2 = 0x48;
constexpr uint32_t CAUSE_TCB_RESET = 0x4B;
constexpr uint32_t CAUSE_DROPPED = 0x24;
constexpr uint32_t CAUSE_10G_LINK = 0xBB;
constexpr uint32_t PORT_FLAGS = 0xFFFFFF00;
constexpr uint32_t PORT_10G_LIMIT = 256;

// A run of causes mapped, in order, onto a run of port indexes.
struct causeRangeT {
    uint32_t first;
    uint32_t last;
    uint32_t firstPort;
};
struct linkFamilyT {
    const char *name;
    const causeRangeT *ranges;
    uint32_t count;
};

constexpr causeRangeT TIGER12[] = {{0xA1, 0xAA, 0}, {0xAB, 0xB6, 0}, {0xB7, 0xB8, 10}};
constexpr causeRangeT TWIST_D12[] = {{0x81, 0x8A, 0}, {0x8B, 0x96, 0}, {0x97, 0x98, 10}};
constexpr causeRangeT TIGER52[] = {{0xE8, 0xF3, 0},   {0xF4, 0xFF, 0},   {0x101, 0x10C, 12}, {0x10D, 0x118, 12},
                                   {0x121, 0x12C, 24}, {0x12D, 0x138, 24}, {0x141, 0x14C, 36}, {0x14D, 0x158, 36},
                                   {0xC7, 0xC8, 48},   {0xCA, 0xCA, 50},   {0xD1, 0xD4, 48},   {0xD5, 0xD5, 51}};
constexpr causeRangeT TWIST_D52[] = {{0xE8, 0xF3, 0},   {0xF4, 0xFF, 0},   {0x101, 0x10C, 12}, {0x10D, 0x118, 12},
                                     {0x121, 0x12C, 24}, {0x12D, 0x138, 24}, {0x141, 0x14C, 36}, {0x14D, 0x158, 36},
                                     {0xC7, 0xC8, 48},   {0xCA, 0xCA, 50},   {0xD1, 0xD2, 48},   {0xD4, 0xD5, 50},
                                     {0xD7, 0xD7, 51}};
constexpr linkFamilyT TIGER12_FAMILY{"swmxTiger12MacLinkStateChangeIntCb", TIGER12, std::size(TIGER12)};
constexpr linkFamilyT TWIST_D12_FAMILY{"swmxTwistD12MacLinkStateChangeIntCb", TWIST_D12, std::size(TWIST_D12)};
constexpr linkFamilyT TIGER52_FAMILY{"swmxTiger52MacLinkStateChangeIntCb", TIGER52, std::size(TIGER52)};
constexpr linkFamilyT TWIST_D52_FAMILY{"swmxTwistD52MacLinkStateChangeIntCb", TWIST_D52, std::size(TWIST_D52)};

// The C2C causes of a group: W and N far end up, data error and message
// time-out from `first`, the six ECC and FIFO causes from `second`, and the
// causes dropped without counting.
struct c2cGroupT {
    uint32_t group;
    uint32_t first;
    uint32_t second;
    uint32_t dropped;       // 0: none
    uint32_t droppedFirst;  // a further dropped run (0: none)
    uint32_t droppedLast;
};
constexpr c2cGroupT C2C_GROUPS[] = {{GROUP_TWIST_D12, 0x126, 0x132, 0x125, 0x169, 0x178},
                                    {GROUP_TWIST_D52, 0x226, 0x232, 0x225, 0x269, 0x278},
                                    {GROUP_4, 0x106, 0x112, 0, 0, 0},
                                    {GROUP_TIGER12, 0x146, 0x152, 0x145, 0x189, 0x198},
                                    {GROUP_TIGER52, 0x226, 0x232, 0x225, 0x269, 0x278},
                                    {GROUP_10G, 0x166, 0x172, 0, 0, 0}};
constexpr uint32_t C2C_FIRST_FIELDS[] = {SWMX_INTR_PP_W_FAR_END_UP, SWMX_INTR_PP_N_FAR_END_UP,
                                         SWMX_INTR_PP_C2C_DATA_ERROR, SWMX_INTR_PP_MSG_TIMEOUT};
constexpr uint32_t C2C_SECOND_FIELDS[] = {SWMX_INTR_PP_W_ECC_DATA, SWMX_INTR_PP_W_ECC_HEADER, SWMX_INTR_PP_W_RX_FIFO,
                                          SWMX_INTR_PP_N_ECC_DATA, SWMX_INTR_PP_N_ECC_HEADER, SWMX_INTR_PP_N_RX_FIFO};

struct faCauseT {
    uint32_t cause;
    uint32_t field;
};
constexpr faCauseT FA_CAUSES[] = {{0x28, SWMX_INTR_FA_C2C_DATA_ERROR}, {0x29, SWMX_INTR_FA_MSG_TIMEOUT},
                                  {0x2A, SWMX_INTR_FA_ILLEGAL_MGMT},   {0x2B, SWMX_INTR_FA_W_ECC_DATA},
                                  {0x2C, SWMX_INTR_FA_W_ECC_HEADER},   {0x2D, SWMX_INTR_FA_N_ECC_DATA},
                                  {0x2E, SWMX_INTR_FA_N_ECC_HEADER},   {0x61, SWMX_INTR_FA_DST_DISABLED}};


void count_f(uint8_t device, uint32_t field)
{
    if (swmxDynT *dyn = swmxDevDyn(device))
        ++dyn->intrCounters[field];
}

bool in_f(uint32_t cause, uint32_t first, uint32_t last)
{
    return cause >= first && cause <= last;
}

void linkChange_f(const linkFamilyT &family, uint8_t device, const swmxIntEventT *event)
{
    const uint32_t cause = event->cause;
    uint32_t index = SWITCH_DEV_PORT_MAX;
    for (uint32_t r = 0; r < family.count; ++r) {
        const causeRangeT &range = family.ranges[r];
        if (in_f(cause, range.first, range.last)) {
            index = range.firstPort + cause - range.first;
            break;
        }
    }
    if (index >= SWITCH_DEV_PORT_MAX) {
        switchTraceError("%s - bad cause %u\r\n", family.name, cause);
        return;
    }
    swmxDynT *dyn = swmxDevDyn(device);
    switchPortT *port = dyn != nullptr && dyn->cfgPt != nullptr ? dyn->cfgPt->ports[index] : nullptr;
    if (port == nullptr || port->hybridActive != 0)
        return;
    switchTraceLine(SWMX_MAIN_SOURCE, "%s - [%u] calling swmxPortUpdate port %P\r\n", family.name, device,
                    port->displayNum);
    swmxPortUpdate(dyn->switchInstPt, dyn, port, 0);
}

// The link causes of a group: handed to the family's callback; false when
// the cause is none of the group's link causes.
bool linkCause_f(uint8_t device, const swmxIntEventT *event)
{
    const uint32_t c = event->cause;
    switch (event->group) {
    case GROUP_TWIST_D12:
        if (!in_f(c, 0x81, 0x98))
            return false;
        swmxTwistD12MacLinkStateChangeIntCb(device, event);
        return true;
    case GROUP_TWIST_D52:
        if (!(c == 0xC7 || c == 0xC8 || c == 0xCA || c == 0xD1 || c == 0xD2 || c == 0xD4 || c == 0xD5 || c == 0xD7 ||
              in_f(c, 0xE8, 0xFF) || in_f(c, 0x101, 0x118) || in_f(c, 0x121, 0x138) || in_f(c, 0x141, 0x158)))
            return false;
        swmxTwistD52MacLinkStateChangeIntCb(device, event);
        return true;
    case GROUP_TIGER12:
        if (!in_f(c, 0xA1, 0xB8))
            return false;
        swmxTiger12MacLinkStateChangeIntCb(device, event);
        return true;
    case GROUP_TIGER52:
        if (!(c == 0xC7 || c == 0xC8 || c == 0xCA || in_f(c, 0xD1, 0xD5) || in_f(c, 0xE8, 0xFF) ||
              in_f(c, 0x101, 0x118) || in_f(c, 0x121, 0x138) || in_f(c, 0x141, 0x158)))
            return false;
        swmxTiger52MacLinkStateChangeIntCb(device, event);
        return true;
    case GROUP_10G:
        if (c != CAUSE_10G_LINK)
            return false;
        swmx10GigStateChangeIntCb(device);
        return true;
    default:
        return false;
    }
}

// The C2C causes of a group: counted, dropped, or false when none of them.
bool c2cCause_f(uint8_t device, const swmxIntEventT *event)
{
    for (const c2cGroupT &g : C2C_GROUPS) {
        if (g.group != event->group)
            continue;
        const uint32_t c = event->cause;
        if (in_f(c, g.first, g.first + std::size(C2C_FIRST_FIELDS) - 1)) {
            count_f(device, C2C_FIRST_FIELDS[c - g.first]);
            return true;
        }
        if (in_f(c, g.second, g.second + std::size(C2C_SECOND_FIELDS) - 1)) {
            count_f(device, C2C_SECOND_FIELDS[c - g.second]);
            return true;
        }
        return (g.dropped != 0 && c == g.dropped) || (g.droppedFirst != 0 && in_f(c, g.droppedFirst, g.droppedLast));
    }
    return false;
}

}  // namespace

int32_t swmxIntIdleRun()
{
    if (pssVekAppIntBudgetRun() == 1)
        switchWorkSet(SWITCH_WORK_KIT_INTERRUPTS);
    return SWITCH_OK;
}

int32_t swmxIntNoop()
{
    return SWITCH_OK;
}

int32_t swmxRegisterDefaultEventCallbacks()
{
    vekAppPpEventHookSet(swmxPssEventsGeneralCallback);
    vekAppFaEventHookSet(swmxPssFaEventsGeneralCallback);
    vekAppTcCounterCallbackSet(swmxTrfCondCountersUpdateAndZeroHwCallBack);
    switchKitHostT host = SwitchKitHost();
    host.xbarEventHook = swmxPssXbarEventsGeneralCallback;
    SwitchKitHostSet(&host);
    return SWITCH_OK;
}

GT_STATUS swmxPssEventsGeneralCallback(uint8_t device, const swmxIntEventT *event)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxPssEventsGeneralCallback - [%u] %x\r\n", device,
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event)));
    count_f(device, SWMX_INTR_PP_CAUGHT);
    if (event == nullptr)
        return GT_OK;
    const uint32_t group = event->group;
    const bool handled = group == GROUP_TWIST_D12 || group == GROUP_TWIST_D52 || group == GROUP_4 ||
                         group == GROUP_TIGER12 || group == GROUP_TIGER52 || group == GROUP_10G;
    if (!handled)
        return GT_OK;
    const uint32_t cause = event->cause;
    if (cause == CAUSE_METER_1 || cause == CAUSE_METER_2) {
        count_f(device, SWMX_INTR_METER);
        // The kit's counter handler reads which counters the event is for.
        coreTrafficMeterCountersRead(device);
        return GT_OK;
    }
    if (cause == CAUSE_TCB_RESET) {
        swmxPPResetTCBCounters(device);
        return GT_OK;
    }
    if (cause == CAUSE_DROPPED && group != GROUP_4 && group != GROUP_10G)
        return GT_OK;
    if (c2cCause_f(device, event) || linkCause_f(device, event))
        return GT_OK;
    count_f(device, SWMX_INTR_PP_IGNORED);
    return GT_OK;
}

GT_STATUS swmxPssFaEventsGeneralCallback(uint8_t device, const swmxIntEventT *event)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxPssFaEventsGeneralCallback - [%u] %x\r\n", device,
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event)));
    count_f(device, SWMX_INTR_FA_CAUGHT);
    if (event == nullptr || event->group != 0)
        return GT_OK;
    for (const faCauseT &row : FA_CAUSES)
        if (row.cause == event->cause) {
            count_f(device, row.field);
            return GT_OK;
        }
    count_f(device, SWMX_INTR_FA_IGNORED);
    return GT_OK;
}

void swmxPssXbarEventsGeneralCallback(uint8_t device, const swmxIntEventT *event)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxPssXbarEventsGeneralCallback - [%u] %x\r\n", device,
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event)));
    count_f(device, SWMX_INTR_XBAR_CAUGHT);
    if (event != nullptr && event->group == 0)
        count_f(device, SWMX_INTR_XBAR_IGNORED);
}

void swmxTiger12MacLinkStateChangeIntCb(uint8_t device, const swmxIntEventT *event)
{
    linkChange_f(TIGER12_FAMILY, device, event);
}

void swmxTiger52MacLinkStateChangeIntCb(uint8_t device, const swmxIntEventT *event)
{
    linkChange_f(TIGER52_FAMILY, device, event);
}

void swmxTwistD12MacLinkStateChangeIntCb(uint8_t device, const swmxIntEventT *event)
{
    linkChange_f(TWIST_D12_FAMILY, device, event);
}

void swmxTwistD52MacLinkStateChangeIntCb(uint8_t device, const swmxIntEventT *event)
{
    linkChange_f(TWIST_D52_FAMILY, device, event);
}

void swmx10GigStateChangeIntCb(uint8_t device)
{
    swmxDynT *dyn = swmxDevDyn(device);
    if (dyn == nullptr || dyn->switchInstPt == nullptr || dyn->cfgPt == nullptr)
        return;
    // The device's 10-gigabit port: the one its configuration names (a
    // port number with no flag bits).
    const uint32_t number = dyn->xgPort;
    if ((number & PORT_FLAGS) != 0 || number >= PORT_10G_LIMIT || number >= SWITCH_DEV_PORT_MAX)
        return;
    switchPortT *port = dyn->cfgPt->ports[number];
    if (port == nullptr)
        return;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmx10GigStateChangeIntCb - [%u] calling swmxPortUpdate port %P\r\n", device,
                    port->displayNum);
    // The kit model has no 10-gigabit register access to re-arm: the port
    // update is all there is to do.
    swmxPortUpdate(dyn->switchInstPt, dyn, port, 0);
}
