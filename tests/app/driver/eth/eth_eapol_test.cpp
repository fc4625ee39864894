// EAPOL over a CPU Ethernet interface: the hand-off attached to eth0 as
// port authentication attaches it takes frames for the PAE group address
// and the interface's own address from the wire, with their source, and
// sends EAP packets out from the interface's address.
#include <cstring>
#include <string>
#include <vector>

#include "eth_unit.h"
#include "mono.h"
#include "paeapol.h"

namespace {

std::vector<std::string> calls_f;
std::vector<uint8_t> source_f;

void start_f(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    calls_f.push_back("start " + std::to_string(ifIndex) + " " + std::to_string(packet->length) +
                      (eapol == packet->data ? "" : " misplaced"));
    source_f.assign(packet->srcMac, packet->srcMac + 6);
}

void invalid_f(uint32_t ifIndex, switchPktT *)
{
    calls_f.push_back("invalid " + std::to_string(ifIndex));
}

class EthEapolTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot();
        LinkUp();
        userEapolTablesInit();
        const userEapolFrameHandlersT frame{PA_MODULE_ID, nullptr, start_f, nullptr, nullptr,
                                            nullptr, nullptr, invalid_f};
        ASSERT_EQ(userEapolFrameRegister(&frame), 1u);
        ethProtocolAttachT request{};
        request.moduleId = PA_MODULE_ID;
        request.typeValue = &PA_ETHERTYPE_EAPOL;
        request.encapsulation = ETH_ENCAP_ETHII;
        request.buildHeader = 1;
        request.ownSourceAddress = 1;
        request.receive = userEapolEthProcess;
        ethProtocolAttach(&request);
        ASSERT_EQ(request.result, ETH_ATTACH_OK);
        slot_ = request.encapsulation;
        ethMulticastAddressAdd(PA_PAE_GROUP_ADDRESS, 0);
        ASSERT_EQ(ethGetIfIndex(0, &ifIndex_), 1u);
        calls_f.clear();
    }
    void TearDown() override
    {
        userEapolTablesInit();
        ethUnitTest::TearDown();
    }
    // An EAPOL frame from the peer to `destination`, padded to 60 bytes.
    void Receive(const uint8_t *destination, const std::vector<uint8_t> &eapol)
    {
        frameT frame = Frame(destination, PA_ETHERTYPE_EAPOL, 60);
        std::memcpy(frame.data() + 14, eapol.data(), eapol.size());
        ASSERT_EQ(EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size())),
                  ethModelStatusT::Ok);
    }
    uint32_t slot_ = 0;
    uint32_t ifIndex_ = 0;
};

TEST_F(EthEapolTest, FramesForThePaeGroupAndTheInterfaceReachTheClientFromTheirHeaderOn)
{
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    Receive(PA_PAE_GROUP_ADDRESS, {1, 1, 0, 0});
    Receive(OWN_MAC, {1, 1, 0, 0});
    // A body beyond the frame's 46 bytes after its header.
    Receive(PA_PAE_GROUP_ADDRESS, {1, 3, 0, 60});
    const std::string eth0 = std::to_string(ifIndex_);
    ASSERT_TRUE(ServeUntil([] { return calls_f.size() >= 3; }));
    // The padded frame without header and FCS: 46 bytes from the EAPOL header.
    EXPECT_EQ(calls_f, (std::vector<std::string>{"start " + eth0 + " 46", "start " + eth0 + " 46",
                                                 "invalid " + eth0}));
    EXPECT_EQ(source_f, std::vector<uint8_t>(PEER_MAC, PEER_MAC + 6));
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(EthEapolTest, AnEapPacketLeavesFromTheInterfacesAddress)
{
    Sent();
    EXPECT_EQ(userEapolEapResultSend(ifIndex_, slot_, PEER_MAC, 0x31, 4, 1), 1u);
    std::vector<frameT> sent;
    ASSERT_TRUE(ServeUntil([&] {
        for (frameT &frame : Sent())
            sent.push_back(frame);
        return !sent.empty();
    }));
    ASSERT_GE(sent[0].size(), 22u);
    EXPECT_EQ(0, std::memcmp(sent[0].data(), PEER_MAC, 6));
    EXPECT_EQ(0, std::memcmp(sent[0].data() + 6, OWN_MAC, 6));
    const std::vector<uint8_t> expected = {0x88, 0x8E, 1, 0, 0, 4, 4, 0x31, 0, 4};
    EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 12, sent[0].begin() + 22), expected);
}

}  // namespace
