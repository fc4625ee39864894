// EAPOL frames through the switch ports: what a port receives reaches the
// clients with the port's interface, its source address and tag priority
// only when it is addressed to the PAE group or the unit; what the clients
// send leaves the port untagged from the unit's address, in the port's VLAN.
#include "paeapol_fixture.h"

namespace {

using callsT = std::vector<std::string>;

constexpr uint8_t UNIT_MAC[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr uint8_t SUPPLICANT[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x07};
constexpr uint8_t STRANGER[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};

class paeapolSwitchTest : public paeapolTest {
protected:
    static uint32_t IfIndex(uint32_t display)
    {
        uint32_t ifIndex = 0;
        switchPortGetIfIndex(Port(display), &ifIndex);
        return ifIndex;
    }
    // A tagged frame as the switch layer hands it over (priority in the
    // tag, the 4-byte CRC counted in its length).
    static std::vector<std::string> Receive(uint32_t display, const uint8_t *destination, const bytesT &eapol,
                                            uint16_t type = 0x888E, uint8_t priority = 0)
    {
        bytesT frame(destination, destination + 6);
        frame.insert(frame.end(), SUPPLICANT, SUPPLICANT + 6);
        frame.insert(frame.end(), {0x81, 0x00, static_cast<uint8_t>(priority << 5), 0x01});
        frame.push_back(static_cast<uint8_t>(type >> 8));
        frame.push_back(static_cast<uint8_t>(type));
        frame.insert(frame.end(), eapol.begin(), eapol.end());
        frame.insert(frame.end(), {0xDE, 0xAD, 0xBE, 0xEF});
        auto *packet = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
        packet->data = reinterpret_cast<uint8_t *>(packet) + 424;
        std::memcpy(packet->data, frame.data(), frame.size());
        packet->length = static_cast<uint16_t>(frame.size());
        packet->totalLength = packet->length;
        calls_.clear();
        userEapolSwitchPortProcess(packet, Port(display));
        return calls_;
    }
    static bytesT Header(const uint8_t *destination, uint32_t vid)
    {
        bytesT h(destination, destination + 6);
        h.insert(h.end(), UNIT_MAC, UNIT_MAC + 6);
        h.insert(h.end(), {0x81, 0x00, static_cast<uint8_t>(vid >> 8), static_cast<uint8_t>(vid), 0x88, 0x8E});
        return h;
    }
};

TEST_F(paeapolSwitchTest, AFrameForThePaeGroupOrTheUnitReachesTheClientsWithThePortAndItsSource)
{
    clientT<0>::Register(KEYS[0]);
    const std::string port3 = std::to_string(IfIndex(3));
    ASSERT_NE(IfIndex(3), 0u);
    EXPECT_EQ(Receive(3, PA_PAE_GROUP_ADDRESS, Eapol(1, {}), 0x888E, 5), (callsT{"0 start " + port3}));
    EXPECT_EQ(lastSource_, bytesT(SUPPLICANT, SUPPLICANT + 6));
    EXPECT_EQ(lastPriority_, 5u);
    EXPECT_EQ(Receive(3, UNIT_MAC, Eapol(2, {})), (callsT{"0 logoff " + port3}));
    EXPECT_EQ(Receive(3, STRANGER, Eapol(1, {})), callsT{}) << "a unicast frame for another station";
    EXPECT_EQ(Receive(3, PA_PAE_GROUP_ADDRESS, {0x42, 0x42, 0x03, 0, 0, 0}, 0x0006), callsT{})
        << "an LLC frame to the PAE group is no EAPOL frame";
    // The CRC does not count as body: a Key whose body would end in it is invalid.
    EXPECT_EQ(Receive(3, PA_PAE_GROUP_ADDRESS, Eapol(3, bytesT(45), 49)), (callsT{"0 invalid " + port3}));
    EXPECT_EQ(Receive(3, PA_PAE_GROUP_ADDRESS, Eapol(0, Eap(2, 4, 22), 1500)), (callsT{"0 invalid " + port3}));
    EXPECT_EQ(Receive(3, PA_PAE_GROUP_ADDRESS, Eapol(0, Eap(2, 4, 22))), (callsT{"0 md5 " + port3}));
}

TEST_F(paeapolSwitchTest, ReceiveGivesBackEveryBufferAndDropsAFrameWithoutOne)
{
    clientT<0>::Register(KEYS[0]);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    for (int i = 0; i < 50; ++i)
        Receive(4, PA_PAE_GROUP_ADDRESS, Eapol(0, Eap(2, 4, 22)));
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    Receive(4, STRANGER, Eapol(1, {}));
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);

    // The received frame's own buffer is the last one: no copy can be made.
    Drain(2);
    EXPECT_EQ(Receive(4, PA_PAE_GROUP_ADDRESS, Eapol(1, {})), callsT{});
    EXPECT_EQ(userEapolDropCounts_g.noBuffer, 1u);
    Give();
}

TEST_F(paeapolSwitchTest, FramesLeaveThePortUntaggedFromTheUnitInThePortsVlan)
{
    Sent();
    const uint32_t ifIndex = IfIndex(5);
    EXPECT_EQ(userEapolEapResultSend(ifIndex, 0, SUPPLICANT, 0x21, 3, 1), 1u);
    EXPECT_EQ(userEapolIdentityRequestSend(ifIndex, 0, PA_PAE_GROUP_ADDRESS, 0x22, 3, reinterpret_cast<const uint8_t *>("abc"), 2), 1u);
    EXPECT_EQ(userEapolStartSend(ifIndex, 0, PA_PAE_GROUP_ADDRESS, 1), 1u);
    const bytesT md5 = Eap(7, 4, 22);
    EXPECT_EQ(userEapolEapRequestSend(ifIndex, 0, SUPPLICANT, 0x23, md5.data(), 1), 1u);
    const std::vector<sentT> sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    for (const sentT &s : sent) {
        EXPECT_EQ(s.display, 5u);
        EXPECT_TRUE(s.untagged);
        EXPECT_EQ(s.txClass, 7u);
        EXPECT_GE(s.frame.size(), 64u) << "padded to the shortest frame";
    }
    auto expect = [](const uint8_t *destination, const bytesT &eapol) {
        bytesT frame = Header(destination, 1);
        frame.insert(frame.end(), eapol.begin(), eapol.end());
        frame.resize(frame.size() < 64 ? 64 : frame.size(), 0);
        return frame;
    };
    EXPECT_EQ(sent[0].frame, expect(SUPPLICANT, {1, 0, 0, 4, 3, 0x21, 0, 4}));
    EXPECT_EQ(sent[1].frame, expect(PA_PAE_GROUP_ADDRESS, {2, 0, 0, 8, 1, 0x22, 0, 8, 1, 'a', 'b', 'c'}));
    EXPECT_EQ(sent[2].frame, expect(PA_PAE_GROUP_ADDRESS, {1, 1, 0, 0}));
    bytesT request = Eapol(0, md5);
    request[4] = 1;
    request[5] = 0x23;
    EXPECT_EQ(sent[3].frame, expect(SUPPLICANT, request));
}

TEST_F(paeapolSwitchTest, NothingLeavesADownPortAnUnknownInterfaceOrForAResponseIdentity)
{
    Sent();
    const uint32_t ifIndex = IfIndex(6);
    const bytesT identity = Eap(2, 1, 9);
    EXPECT_EQ(userEapolEapResponseSend(ifIndex, 0, SUPPLICANT, 1, identity.data(), 1), 0u);
    EXPECT_EQ(userEapolEapResultSend(ifIndex, 0, SUPPLICANT, 1, 2, 1), 0u) << "only Success and Failure";
    const bytesT tooLong = Eap(1, 4, 1516);
    EXPECT_EQ(userEapolEapRequestSend(ifIndex, 0, SUPPLICANT, 1, tooLong.data(), 1), 0u);
    EXPECT_EQ(userEapolLogoffSend(0xFFFF, 0, SUPPLICANT, 1), 0u);
    EXPECT_TRUE(Sent().empty());
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    switchPortGet(Port(6))->siModeAct &= ~0x40u;
    EXPECT_EQ(userEapolLogoffSend(ifIndex, 0, SUPPLICANT, 1), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    const bytesT nak = Eap(2, 3, 6);
    switchPortGet(Port(6))->siModeAct |= 0x40u;
    EXPECT_EQ(userEapolEapResponseSend(ifIndex, 0, SUPPLICANT, 4, nak.data(), 1), 1u);
    EXPECT_EQ(Sent().size(), 1u);
}

}  // namespace
