// IP and ARP on eth0 for the tests that run the ETH module in this process:
// the IP interface `address`/24 on eth0 with ARP attached to it through ETH
// as an Ethernet II protocol, as the IP module's start leaves it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "eth.h"
#include "ipgarp.h"
#include "ipgarppkt.h"
#include "ipgip.h"

// Starts IP and ARP afresh and adds the interface; its IP interface in
// *ipInt when asked for (left alone on failure).
inline void IpgArpEthInterfaceAdd(uint32_t address, ipIntT **ipInt = nullptr)
{
    ipgipInit();
    ipArpInit();
    ipIntConfigT config = ipIntConfigDefault(ipIfIdEth(0), 0);
    config.address = address;
    config.mask = 0xFFFFFF00;
    ipLogIntT *logInt = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt);
    ASSERT_NE(logInt, nullptr);
    const uint16_t type = IP_ARP_ETHERTYPE;
    ethProtocolAttachT request{};
    request.instance = 0;
    request.userData = logInt->ipInt->index;
    request.moduleId = 5;
    request.typeValue = &type;
    request.encapsulation = ETH_ENCAP_ETHII;
    request.buildHeader = 1;
    request.receive = ipArpEthReceive;
    ethProtocolAttach(&request);
    ASSERT_EQ(request.result, ETH_ATTACH_OK);
    logInt->ipInt->ethArpHandle = request.encapsulation;
    logInt->ipInt->attached = 1;
    if (ipInt != nullptr)
        *ipInt = logInt->ipInt;
}
