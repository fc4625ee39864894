// Hellos out: the holdtime of an interval, one Hello of an interface, and
// the ten-second tick of the periodic Hellos.
#include "pim4int.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t HOLDTIME_INTERVAL_MAX_f = 15000;

}  // namespace

uint32_t pim4HelloHoldtimeFor(uint32_t interval)
{
    return interval > HOLDTIME_INTERVAL_MAX_f ? PIM4_HELLO_HOLDTIME_FOREVER : interval * 7 / 2;
}

void pim4SendHello(uintptr_t argument)
{
    auto *pimInt = reinterpret_cast<pim4InterfaceT *>(argument);
    pim4HelloT hello{};
    hello.hasHoldtime = 1;
    hello.holdtime = pimInt->helloHoldtime;
    hello.hasDrPriority = pimInt->mode == PIM4_MODE_SPARSE && pimInt->electByIpAddress == 0;
    hello.drPriority = pimInt->drPriority;
    hello.hasGenerationId = 1;
    hello.generationId = pimInt->generationId;
    hello.hasStateRefresh = pimInt->mode == PIM4_MODE_DENSE && pimInt->stateRefreshCapable != 0;
    hello.stateRefreshInterval = pim4Global_g.stateRefreshInterval;
    uint8_t buffer[PIM4_MSG_BUFFER];
    pim4WriterT writer;
    pim4WriterInit(&writer, buffer, sizeof buffer);
    pim4HelloBuild(&writer, &hello);
    uint32_t length = 0;
    if (pim4MsgFinish(&writer, PIM4_TYPE_HELLO, &length) != PIM4_MSG_OK)
        return;
    pim4Trace(PIM4_DEBUG_HELLO, "\r\nPIM4 Send Hello to interface %w\r\n", pim4IntName(pimInt), 0);
    pim4PktSend(pimInt, PIM4_ALL_PIM_ROUTERS, 0, PIM4_TYPE_HELLO, buffer, length);
}

void pim4HelloTick(uintptr_t elapsed)
{
    const auto step = static_cast<uint32_t>(elapsed);
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->helloCountdown == 0 || pimInt->up == 0)
            continue;
        if (pimInt->helloCountdown <= step) {
            pim4SendHello(reinterpret_cast<uintptr_t>(pimInt));
            pimInt->helloCountdown = pimInt->helloInterval;
        } else {
            pimInt->helloCountdown -= step;
        }
    }
    utlTimerStart(&pim4Global_g.helloTickTimer);
}
