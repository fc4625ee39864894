// The host table the kit calls.
#include "switchkit_host.h"

namespace {

switchKitHostT host_f{};

}  // namespace

void SwitchKitHostSet(const switchKitHostT *host)
{
    host_f = host != nullptr ? *host : switchKitHostT{};
}

const switchKitHostT &SwitchKitHost()
{
    return host_f;
}
