// The environment traps of the environment-monitor client: the specific
// trap number by the monitor's type and direction. The traps are kept in
// order until taken (the most recent ones, at most trapsKept_f); the agent's
// sending and the variable bindings come with the environment tables.
#include <cstddef>

#include "env_monitoring_app.h"
#include "snmp.h"

namespace {

constexpr size_t trapsKept_f = 64;
std::vector<envTrapT> sent_f;

// The failure trap number of a monitor type (normal is one more), 0 for none.
uint32_t failureTrapOf(uint32_t type)
{
    switch (type) {
    case ENVMON_TYPE_FAN:
        return 1;
    case ENVMON_TYPE_VOLTAGE:
        return 3;
    case ENVMON_TYPE_TEMPERATURE:
        return 5;
    case ENVMON_TYPE_BAY1:
    case ENVMON_TYPE_BAY2:
        return 7;
    default:
        return 0;
    }
}

}  // namespace

uint32_t envTrapSend(const envmonRecordT *record, uint32_t failed)
{
    if (record == nullptr)
        return 1;
    const envmonRecordT *listed = envmonRecordFind(record->handle);
    if (listed == nullptr)
        return 1;
    const uint32_t failure = failureTrapOf(listed->type);
    if (failure == 0)
        return 1;
    if (sent_f.size() == trapsKept_f)
        sent_f.erase(sent_f.begin());
    sent_f.push_back({failed != 0 ? failure : failure + 1, listed->handle, failed});
    return 0;
}

std::vector<envTrapT> envTrapRecordedTake()
{
    std::vector<envTrapT> taken;
    taken.swap(sent_f);
    return taken;
}
