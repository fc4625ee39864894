// QoS as the switch layer reaches it.
#include "qos.h"

#include <array>

namespace {

struct portQosT {
    uint32_t group = QOS_NONE;
    uint32_t policy = QOS_NONE;
};
std::array<portQosT, SWITCH_CREATED_PORTS> ports_f{};

// The port's value when it has one: 1 and the value, else 0.
uint32_t get_f(absPortNumT port, uint32_t portQosT::*field, uint32_t *value)
{
    if (port >= ports_f.size() || ports_f[port].*field == QOS_NONE)
        return 0;
    if (value != nullptr)
        *value = ports_f[port].*field;
    return 1;
}

uint32_t set_f(absPortNumT port, uint32_t portQosT::*field, uint32_t value)
{
    if (port >= ports_f.size())
        return 0;
    ports_f[port].*field = value;
    return 1;
}

}  // namespace

uint32_t qosPortGroupFind(absPortNumT port, uint32_t *group)
{
    return get_f(port, &portQosT::group, group);
}

int32_t qosPortGroupPortMapGet(uint32_t groupId, switchPortMapT *map)
{
    constexpr int32_t NULL_ARGUMENT = -98;
    if (map == nullptr)
        return NULL_ARGUMENT;
    switchPortMapClear(map);
    for (absPortNumT port = 0; port < ports_f.size(); ++port) {
        if (ports_f[port].group == groupId)
            switchPortMapAddPort(map, port);
    }
    return 0;
}

uint32_t qosPortPolicyGet(absPortNumT port, uint32_t *policy)
{
    return get_f(port, &portQosT::policy, policy);
}

uint32_t qosPortGroupSet(absPortNumT port, uint32_t group)
{
    return set_f(port, &portQosT::group, group);
}

uint32_t qosPortPolicySet(absPortNumT port, uint32_t policy)
{
    return set_f(port, &portQosT::policy, policy);
}

uint32_t qosPortTrunkPolicyUpdate(absPortNumT, uint32_t, uint32_t)
{
    return 1;
}
