// OSPF in the test process: the IP module's fixture with OSPF initialised
// afresh for each test, its task run by hand (the test plays the main loop
// and gives the 100 ms ticks itself), and the OSPF packets that leave
// through IP output captured.
#pragma once

#include <cstdint>
#include <vector>

#include "ipg_fixture.h"

// An OSPF packet of `type` with `body` from `routerId` in `areaId`, its
// length and checksum set (no authentication).
std::vector<uint8_t> ospfTestPacket(uint32_t type, const std::vector<uint8_t> &body, uint32_t routerId,
                                    uint32_t areaId = 0);
// The packet in an IP datagram from `source` to `destination` (TOS 0xC0,
// TTL 1), as IP's local delivery hands it over.
std::vector<uint8_t> ospfTestDatagram(const std::vector<uint8_t> &ospf, uint32_t source, uint32_t destination);

class ospfTest : public ipgTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // `count` OSPF ticks, each as the tick timer gives it and each followed
    // by Run(); the resumes of the task they took.
    uint32_t Tick(uint32_t count = 1);
    // Resumes the task, as the main loop does, while its work word is set
    // (bounded); the resumes it took.
    uint32_t Run();
    // The OSPF datagrams (IP protocol 89, whole IP packets) handed to IP
    // output since the last take.
    std::vector<std::vector<uint8_t>> Sent();
    // Hands an IP datagram to OSPF's receive entry as local delivery does
    // (IP interface index, logical interface), then runs the task.
    void Deliver(const std::vector<uint8_t> &datagram, uint32_t ipIndex, uint32_t logInt = 0);
};

// OSPF over two VLAN networks, made before each test and dropped after it:
// vlan1 198.18.1.1/24 and vlan2 ("v2", VID 2) 198.18.2.1/24. A fixture that
// adds set-up or tear-down of its own calls these first (set-up) or last
// (tear-down).
class ospfTwoVlanTest : public ospfTest {
protected:
    void SetUp() override;
    void TearDown() override;

    vlanRecordT *vlans_[2] = {};
    // The IP interface index of vlan1 and of vlan2.
    uint32_t ipIntIndex_[2] = {};
};
