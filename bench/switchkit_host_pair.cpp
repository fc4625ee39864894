// The two hosts of the end-to-end benchmarks and their veths.
#include "switchkit_host_pair.h"

#include <array>
#include <utility>

#include "switchkit_model.h"
#include "switchkit_peers_kit.h"

namespace {

constexpr switchKitPeersPortT H1_PORT = {0, SWITCHKIT_PAIR_H1_PORT};
constexpr switchKitPeersPortT H2_PORT = {1, 2};

}  // namespace

std::string SwitchKitHostPairMake(std::unique_ptr<switchKitHostPairT> *made)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        return missing;
    *made = std::make_unique<switchKitHostPairT>();
    switchKitHostPairT &pair = **made;
    for (const TestNetns *netns : {&pair.switchSide, &pair.h1, &pair.h2})
        if (const ::testing::AssertionResult done = netns->Made(); !done)
            return done.message();
    pair.veth1.emplace(pair.h1, "eth0", pair.switchSide, SWITCHKIT_PAIR_H1_END);
    pair.veth2.emplace(pair.h2, "eth0", pair.switchSide, SWITCHKIT_PAIR_H2_END);
    for (const TestVeth *veth : {&*pair.veth1, &*pair.veth2})
        if (const ::testing::AssertionResult done = veth->Made(); !done)
            return done.message();
    const std::array<std::pair<const TestNetns *, const char *>, 2> hosts = {
        {{&pair.h1, "198.18.4.1/24"}, {&pair.h2, "198.18.4.2/24"}}};
    for (const auto &[netns, address] : hosts) {
        ::testing::AssertionResult done = netns->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"});
        if (done)
            done = netns->AddressAdd("eth0", address);
        if (!done)
            return done.message();
    }
    return "";
}

bool SwitchKitHostPairReachable(const switchKitHostPairT &pair)
{
    return bool(pair.h1.Run({"ping", "-c", "1", "-W", "2", SWITCHKIT_PAIR_H2_ADDRESS}));
}

::testing::AssertionResult SwitchKitHostPairBridgeMake(const switchKitHostPairT &pair)
{
    const TestNetns &side = pair.switchSide;
    ::testing::AssertionResult made = side.Run({"ip", "link", "add", "br0", "type", "bridge"});
    for (const char *end : {SWITCHKIT_PAIR_H1_END, SWITCHKIT_PAIR_H2_END})
        if (made)
            made = side.Run({"ip", "link", "set", end, "master", "br0"});
    if (made)
        made = side.Run({"ip", "link", "set", "br0", "up"});
    return made;
}

void SwitchKitHostPairBridgeRemove(const switchKitHostPairT &pair)
{
    pair.switchSide.Run({"ip", "link", "del", "br0"});
}

bool SwitchKitHostPairModelStart(const switchKitHostPairT &pair, std::string *reason)
{
    bool made = SwitchKitModelCreate(255) == GT_OK && SwitchKitPeersPostInitialisation();
    {
        TestNetnsEnter enter(pair.switchSide);
        const std::string h1 = std::string("if:") + SWITCHKIT_PAIR_H1_END;
        const std::string h2 = std::string("if:") + SWITCHKIT_PAIR_H2_END;
        made = made && enter.Entered() && SwitchKitModelPortAttach(H1_PORT.device, H1_PORT.port, h1, reason) == GT_OK &&
               SwitchKitModelPortAttach(H2_PORT.device, H2_PORT.port, h2, reason) == GT_OK;
    }
    return made && SwitchKitModelThreadsStart() == GT_OK && SwitchKitPeersLinkBecomes(H1_PORT, 1) &&
           SwitchKitPeersLinkBecomes(H2_PORT, 1);
}
