// ETH over the FEC driver and model (board 0x3E): the PHY poll brings the
// link up, frames flagged too long by the controller, the address and hash
// filter, and promiscuous reception forced by a second unicast address.
#include <cstring>

#include "eth_unit.h"
#include "ethfec.h"
#include "ethint.h"

namespace {

constexpr uint32_t FEC = 0xFF000E00;
constexpr uint32_t FEC_HASH_HIGH = 0x008;
constexpr uint32_t FEC_HASH_LOW = 0x00C;
constexpr uint32_t FEC_R_CNTRL = 0x144;
constexpr uint32_t PROMISCUOUS = 0x8;

uint32_t FecReg(uint32_t offset) { return EthModelRead32(FEC + offset); }

class EthFecTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot(0x3E, ethModelControllerT::Fec);
        ASSERT_EQ(EthModelLinkSet(controller_, true), ethModelStatusT::Ok);
        // The PHY poll (tick queue 1) reads the link; the debounce follows.
        ASSERT_TRUE(ServeUntil([] {
            Ticks(1, 1);
            Ticks(0, 1);
            return ethInstanceGet(0)->ifRecord->ifOperStatus == IF_STATUS_UP;
        })) << Debug();
    }
    // What the driver and the controller say, for a link that did not come.
    std::string Debug()
    {
        ethInstanceT *eth = Eth();
        const ethFecLinkT state = ethFecLinkGet(eth);
        return "link " + std::to_string(state.link) + ", MII timeouts " + std::to_string(eth->device[1]) +
               ", IEVENT " + std::to_string(FecReg(0x44)) + ", IMASK " + std::to_string(FecReg(0x48));
    }
};

TEST_F(EthFecTest, TaggedFrameFlaggedTooLongIsDeliveredAnUntaggedOneIsCounted)
{
    ethInstanceT *eth = Eth();
    EXPECT_EQ(eth->config->controllerType, ETH_CTRL_M860F);
    EXPECT_EQ(std::memcmp(eth->config->macAddress, BASE_MAC, 6), 0);
    Attach(0x88B5);
    frameT tagged = Frame(BASE_MAC, 0x8100, 1518, 0x66);
    tagged[14] = 0x00;
    tagged[15] = 0x07;
    tagged[16] = 0x88;
    tagged[17] = 0xB5;
    const frameT untagged = Frame(BASE_MAC, 0x88B5, 1518, 0x77);
    EthModelWireReceive(controller_, tagged.data(), static_cast<uint32_t>(tagged.size()));
    EthModelWireReceive(controller_, untagged.data(), static_cast<uint32_t>(untagged.size()));
    ASSERT_TRUE(ServeUntil([eth] { return !received_.empty() && eth->dot3[ETH_DOT3_TOO_LONG] == 1; }));
    ServeFor(std::chrono::milliseconds(20));
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].tagWord, 0x81000007u);
    EXPECT_EQ(received_[0].frame.size(), 1518u - 18);
}

TEST_F(EthFecTest, SecondUnicastForcesPromiscuousReceptionThatOutlivesThePromiscuousUsers)
{
    ethInstanceT *eth = Eth();
    Attach(0x88B5);
    EXPECT_EQ(FecReg(FEC_R_CNTRL) & PROMISCUOUS, 0u);
    const uint8_t second[6] = {0x02, 0x00, 0x00, 0x99, 0x99, 0x99};
    ethRcvAddrAdd(second, eth);
    EXPECT_NE(FecReg(FEC_R_CNTRL) & PROMISCUOUS, 0u);
    const uint32_t slot = Attach(0x88B6, 27, true, true);
    ethProtocolDetach(slot, 0);
    EXPECT_EQ(eth->promiscUsers, 0);
    EXPECT_NE(FecReg(FEC_R_CNTRL) & PROMISCUOUS, 0u);
}

TEST_F(EthFecTest, GroupAddressSetsTheHashBitOfTheTopSixCrcBits)
{
    const uint8_t group[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : group) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    const uint32_t hash = crc >> 26;
    ethMulticastAddressAdd(group, 0);
    EXPECT_EQ(FecReg(hash >= 32 ? FEC_HASH_HIGH : FEC_HASH_LOW), 1u << (hash & 31));
    EXPECT_EQ(FecReg(hash >= 32 ? FEC_HASH_LOW : FEC_HASH_HIGH), 0u);
}

}  // namespace
