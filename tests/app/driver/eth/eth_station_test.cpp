// Station-address lists: the result codes of adding and deleting further
// unicast addresses of an attachment, and frames to such an address
// reaching that attachment only while the address is listed.
#include <cstring>

#include "eth_unit.h"
#include "ethint.h"

namespace {

class EthStationTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot();
    }
    static constexpr uint8_t VIRTUAL_A[6] = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x07};
    static constexpr uint8_t VIRTUAL_B[6] = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x08};
    static constexpr uint8_t GROUP[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x12};
};

TEST_F(EthStationTest, AddAndDeleteAnswerTheirCodesAndTheOwnAddressStays)
{
    const uint32_t slot = Attach(0x88B5);
    const uint32_t empty = slot + 1;
    struct stepT {
        bool add;
        const uint8_t *address;
        uint32_t unit;
        uint32_t slot;
        uint32_t result;
    };
    const stepT steps[] = {
        {false, OWN_MAC, 0, slot, 3},   // no list: the own address
        {false, VIRTUAL_A, 0, slot, 4},  // no list: not present
        {true, VIRTUAL_A, 0, slot, 0},
        {true, VIRTUAL_A, 0, slot, 4},
        {true, OWN_MAC, 0, slot, 4},
        {true, GROUP, 0, slot, 3},
        {true, VIRTUAL_B, 0, 32, 2},
        {true, VIRTUAL_B, 0, empty, 2},
        {true, VIRTUAL_B, 1, slot, 1},
        {true, VIRTUAL_B, 0, slot, 0},
        {false, OWN_MAC, 0, slot, 3},  // the initial entry
        {false, VIRTUAL_A, 0, slot, 0},
        {false, VIRTUAL_A, 0, slot, 4},
        {false, VIRTUAL_B, 0, slot, 0},
        {false, OWN_MAC, 0, slot, 3},
    };
    for (const stepT &s : steps) {
        const uint32_t result = s.add ? ethStationAddressAdd(s.address, s.unit, s.slot)
                                      : ethStationAddressDelete(s.address, s.unit, s.slot);
        EXPECT_EQ(result, s.result) << (s.add ? "add " : "delete ") << unsigned(s.address[5]) << " unit "
                                    << s.unit << " slot " << s.slot;
    }
    const ethProtocolSlotT *record = Eth()->slots[slot];
    EXPECT_EQ(record->stationFirst, nullptr) << "the list is dissolved with its last further address";
    EXPECT_EQ(0, std::memcmp(record->stationAddress, OWN_MAC, 6));
    EXPECT_EQ(ethRcvAddrFind(VIRTUAL_A, Eth()), nullptr);
    EXPECT_EQ(ethRcvAddrFind(VIRTUAL_B, Eth()), nullptr);
    EXPECT_NE(ethRcvAddrFind(OWN_MAC, Eth()), nullptr);
}

TEST_F(EthStationTest, FramesToAListedAddressReachTheAttachmentUntilItIsDeleted)
{
    LinkUp();
    const uint32_t slot = Attach(0x0800);
    const auto receive = [this](const uint8_t *destination, uint8_t fill) {
        const frameT frame = Frame(destination, 0x0800, 60, fill);
        EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
    };
    receive(VIRTUAL_A, 0x01);
    ServeFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(received_.empty()) << "not listed yet";
    ASSERT_EQ(ethStationAddressAdd(VIRTUAL_A, 0, slot), 0u);
    receive(VIRTUAL_A, 0x02);
    receive(OWN_MAC, 0x03);
    ASSERT_TRUE(ServeUntil([] { return received_.size() == 2; }));
    EXPECT_EQ(received_[0].frame[0], 0x02);
    EXPECT_EQ(received_[0].slot, slot);
    EXPECT_EQ(received_[1].frame[0], 0x03);
    ASSERT_EQ(ethStationAddressDelete(VIRTUAL_A, 0, slot), 0u);
    receive(VIRTUAL_A, 0x04);
    receive(OWN_MAC, 0x05);
    ASSERT_TRUE(ServeUntil([] { return received_.size() == 3; }));
    EXPECT_EQ(received_[2].frame[0], 0x05) << "the deleted address no longer reaches it";
}

TEST_F(EthStationTest, DetachReleasesTheFurtherAddresses)
{
    const uint32_t slot = Attach(0x88B5);
    ASSERT_EQ(ethStationAddressAdd(VIRTUAL_A, 0, slot), 0u);
    ethProtocolDetach(slot, 0);
    EXPECT_EQ(ethRcvAddrFind(VIRTUAL_A, Eth()), nullptr);
    const uint32_t again = Attach(0x88B5);
    EXPECT_EQ(ethStationAddressDelete(VIRTUAL_A, 0, again), 4u);
}

}  // namespace
