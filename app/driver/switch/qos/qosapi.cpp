// The policy each port is in, as the QoS module's commands set it.
#include "qos.h"

#include <array>

namespace {

std::array<uint32_t, SWITCH_CREATED_PORTS> policies_f = [] {
    std::array<uint32_t, SWITCH_CREATED_PORTS> none{};
    none.fill(QOS_NONE);
    return none;
}();

}  // namespace

uint32_t qosPortPolicyGet(absPortNumT port, uint32_t *policy)
{
    if (port >= policies_f.size() || policies_f[port] == QOS_NONE)
        return 0;
    if (policy != nullptr)
        *policy = policies_f[port];
    return 1;
}

uint32_t qosPortPolicySet(absPortNumT port, uint32_t policy)
{
    if (port >= policies_f.size())
        return 0;
    policies_f[port] = policy;
    return 1;
}
