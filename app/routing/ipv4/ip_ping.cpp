// The ping hooks: the calls kept for inspection.
#include <cstddef>

#include "ip_ping.h"

namespace {

constexpr size_t KEPT_f = 64;
std::vector<pingCallT> calls_f;

void keep_f(const pingCallT &call)
{
    if (calls_f.size() >= KEPT_f)
        calls_f.erase(calls_f.begin());
    calls_f.push_back(call);
}

}  // namespace

void pingEchoReplyProcess(uint32_t identifier, uint32_t elapsed, uint32_t sequence)
{
    keep_f({'E', {identifier, elapsed, sequence, 0, 0, 0}});
}

void pingRouteCacheClear(const ipRouteT *route)
{
    keep_f({'C', {route != nullptr ? 1u : 0u, 0, 0, 0, 0, 0}});
}

std::vector<pingCallT> pingCallsTake()
{
    std::vector<pingCallT> taken;
    taken.swap(calls_f);
    return taken;
}
