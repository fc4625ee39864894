// Spanning tree told of trunk members, and the per-port settings trunk
// members must share. The one instance forwards on every port and runs no
// protocol, so a trunk's master changes nothing for it.
#include "stp.h"

#include <array>

void stpTrunkingUpdatePort(absPortNumT, uint32_t) {}

void stpTrunkingDeletePort(absPortNumT) {}

namespace {

constexpr uint8_t DEFAULT_PRIORITY = 128;

struct portSettingsT {
    uint8_t priority = DEFAULT_PRIORITY;
    uint32_t pathCost = 0;
};
std::array<portSettingsT, SWITCH_CREATED_PORTS> settings_f{};

portSettingsT *settingsOf_f(uint32_t instance, absPortNumT port)
{
    return instance == STP_DEFAULT_INSTANCE && port < settings_f.size() ? &settings_f[port] : nullptr;
}

}  // namespace

void stpPortPrioritySet(uint32_t instance, absPortNumT port, uint8_t priority)
{
    if (portSettingsT *settings = settingsOf_f(instance, port); settings != nullptr)
        settings->priority = priority;
}

void stpPortPathCostSet(uint32_t instance, absPortNumT port, uint32_t cost)
{
    if (portSettingsT *settings = settingsOf_f(instance, port); settings != nullptr)
        settings->pathCost = cost;
}

uint32_t stpPortMapSettingsMatch(const switchPortMapT *ports)
{
    const portSettingsT *first = nullptr;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (ports != nullptr && switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        const portSettingsT *settings = settingsOf_f(STP_DEFAULT_INSTANCE, port);
        if (switchPortMapIsMember(ports, port) == 0 || settings == nullptr)
            continue;
        if (first == nullptr)
            first = settings;
        else if (settings->priority != first->priority || settings->pathCost != first->pathCost)
            return 0;
    }
    return 1;
}

uint32_t stpFastAgeingActive()
{
    return 0;
}
