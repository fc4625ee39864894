// Registers, memory and counters of the model's packet processors, and the
// two silicon checks that post-initialisation makes through them.
#include "switchkit_dev_fixture.h"

using namespace switchkitdevtest;

namespace {

class SwitchKitDevRegTest : public SwitchKitDevTest {
  protected:
    void SetUp() override
    {
        SwitchKitDevTest::SetUp();
        Board255Start({.fabric = false});
    }
    static uint32_t Read(uint32_t address, uint8_t device = 0)
    {
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(hwPpReadRegister(device, address, &value), GT_OK);
        return value;
    }
};

}  // namespace

TEST_F(SwitchKitDevRegTest, UnknownAddressesReadZeroAndWritesAreKept)
{
    struct caseT {
        uint32_t address;
    } cases[] = {{0x00000000}, {0x02040000}, {0x05FFFFFC}, {0x06000000}, {0x7FFFFFFC}, {0xFFFFFFFC}};
    for (const caseT &c : cases) {
        EXPECT_EQ(Read(c.address), 0u) << std::hex << c.address;
        ASSERT_EQ(hwPpWriteRegister(0, c.address, 0x12345678), GT_OK);
        EXPECT_EQ(Read(c.address), 0x12345678u) << std::hex << c.address;
        EXPECT_EQ(Read(c.address, 1), 0u) << "devices keep their own";
    }
    uint32_t words[3] = {};
    ASSERT_EQ(hwPpReadRam(0, 0x05FFFFF8, 3, words), GT_OK);  // across into memory space
    EXPECT_EQ(words[1], 0x12345678u);
    EXPECT_EQ(words[2], 0x12345678u);
}

TEST_F(SwitchKitDevRegTest, MaskedAndFieldAccessChangeOnlyTheirBits)
{
    ASSERT_EQ(hwPpWriteRegister(0, 0x4208003C, 0xFFFF0000), GT_OK);
    ASSERT_EQ(hwPpWriteRegBitMask(0, 0x4208003C, 0x3FF0, 0x1290), GT_OK);
    EXPECT_EQ(Read(0x4208003C), 0xFFFF1290u);
    ASSERT_EQ(hwPpSetRegField(0, 0x4208003C, 4, 4, 0xF), GT_OK);
    uint32_t field = 0;
    ASSERT_EQ(hwPpGetRegField(0, 0x4208003C, 4, 8, &field), GT_OK);
    EXPECT_EQ(field, 0x2Fu);
    EXPECT_EQ(hwPpGetRegField(0, 0x4208003C, 30, 3, &field), GT_BAD_PARAM);
    EXPECT_EQ(hwPpSetRegField(0, 0x4208003C, 0, 0, 1), GT_BAD_PARAM);
    ASSERT_EQ(hwPpGetRegField(0, 0x4208003C, 0, 32, &field), GT_OK);
    EXPECT_EQ(field, 0xFFFF12F0u);
}

TEST_F(SwitchKitDevRegTest, ADeviceNotCreatedFailsItsAccesses)
{
    uint32_t value = 7;
    EXPECT_EQ(hwPpReadRegister(5, 0x100, &value), GT_HW_ERROR);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(hwPpWriteRegister(5, 0x100, 1), GT_BAD_PARAM);
    uint32_t words[4] = {1, 2, 3, 4};
    EXPECT_EQ(hwPpReadBurst(5, 0x06000000, words), GT_HW_ERROR);
    EXPECT_EQ(words[3], 0u);
    EXPECT_EQ(hwPpReadRam(0, 0xFFFFFFFC, 2, words), GT_BAD_PARAM);  // would wrap
}

TEST_F(SwitchKitDevRegTest, CountersClearOnReadOrByWritingZeroAsTheChipDoes)
{
    const switchKitRegAddrT &db = *coreRegAddrGet(0);
    struct caseT {
        const char *name;
        uint32_t address;
        bool clearsOnRead;
    } cases[] = {
        {"SDMA", db.sdmaRxPkts[2], true},
        {"egress set", db.egrTxQConf.txQCountSet[1].outMcPkts, true},
        {"egress set configuration", db.egrTxQConf.txQCountSet[1].txQConfig, false},
        {"traffic class", db.trafficClass.tcCounSet[2].redPckt, false},
        {"bridge", db.bridgeRegs.hostInPckt, false},
        {"IPv4 global", db.ipv4Regs.glDiscOctetHigh, true},
        {"IPv4 set", db.ipv4Regs.ipCounSet[2].failRpfPckt, false},
        {"buffer management", db.bufferMngRegs.cpuRxBuffer, false},
    };
    for (const caseT &c : cases) {
        SwitchKitCounterAdd(0, c.address, 5);
        EXPECT_EQ(Read(c.address), 5u) << c.name;
        EXPECT_EQ(Read(c.address), c.clearsOnRead ? 0u : 5u) << c.name;
        ASSERT_EQ(hwPpWriteRegister(0, c.address, 0), GT_OK);
        EXPECT_EQ(Read(c.address), 0u) << c.name;
    }
    // A port's MAC counters are the data path's (none here): read-only, 0.
    uint32_t macCounter = db.ports[11].macCounterBase + 4 * uint32_t(switchKitMacCounterT::BadCrc);
    ASSERT_EQ(hwPpWriteRegister(1, macCounter, 9), GT_OK);
    EXPECT_EQ(Read(macCounter, 1), 0u);
}

TEST_F(SwitchKitDevRegTest, SixtyFourBitCountersCarryIntoTheirHighRegister)
{
    const switchKitTcCountSetT &set = coreRegAddrGet(0)->trafficClass.tcCounSet[0];
    SwitchKitCounter64Add(0, set.greenOctetLow, 0xFFFFFFFFull);
    SwitchKitCounter64Add(0, set.greenOctetLow, 1);
    EXPECT_EQ(Read(set.greenOctetLow), 0u);
    EXPECT_EQ(Read(set.greenOctetHigh), 1u);
    SwitchKitCounter64Add(0, set.greenOctetLow, 0x200000003ull);
    EXPECT_EQ(Read(set.greenOctetLow), 3u);
    EXPECT_EQ(Read(set.greenOctetHigh), 3u);
}

TEST_F(SwitchKitDevRegTest, QueueCommandRegistersEnableAndDisableQueues)
{
    const switchKitRegAddrT &db = SwitchKitRegAddr();
    EXPECT_EQ(Read(db.rxQueueCmd), 0xFFu);  // enabled by phase 2
    ASSERT_EQ(hwPpWriteRegister(0, db.rxQueueCmd, 0x0500), GT_OK);
    EXPECT_EQ(Read(db.rxQueueCmd), 0xFAu);
    uint32_t bit = 0;
    ASSERT_EQ(hwPpGetRegField(0, db.rxQueueCmd, 2, 1, &bit), GT_OK);
    EXPECT_EQ(bit, 0u);
    ASSERT_EQ(hwPpWriteRegister(0, db.rxQueueCmd, 0x0004), GT_OK);
    EXPECT_EQ(Read(db.rxQueueCmd), 0xFEu);
}

TEST(SwitchKitDevSiliconTest, D2SiliconAndTheLockupProbeFollowTheDeviceOptions)
{
    struct caseT {
        switchKitDeviceOptionsT options;
        uint32_t bit26BeforeProbe, bit26AfterProbe;
        GT_STATUS probe;
    } cases[] = {
        {{2, false, false}, 0, 0, GT_OK},
        {{1, true, false}, 0, 1, GT_OK},
        {{1, false, true}, 0, 0, GT_HW_ERROR},
    };
    for (const caseT &c : cases) {
        ASSERT_EQ(SwitchKitBoardCreate(255, {&c.options, 1}), GT_OK);
        TestHostInstall();
        Board255Start({.fabric = false});
        uint32_t bit = 9;
        ASSERT_EQ(hwPpGetRegField(0, SWITCHKIT_REG_SILICON, 26, 1, &bit), GT_OK);
        EXPECT_EQ(bit, c.bit26BeforeProbe);
        ASSERT_EQ(hwPpWriteRegBitMask(0, SWITCHKIT_REG_SILICON, 0x02000000, 0x02000000), GT_OK);
        ASSERT_EQ(hwPpGetRegField(0, SWITCHKIT_REG_SILICON, 26, 1, &bit), GT_OK);
        EXPECT_EQ(bit, c.bit26AfterProbe);
        uint32_t word = 0;
        EXPECT_EQ(hwPpReadRam(0, SWITCHKIT_LOCKUP_PROBE_ADDRESS, 1, &word), c.probe);
        EXPECT_EQ(hwPpReadRam(1, SWITCHKIT_LOCKUP_PROBE_ADDRESS, 1, &word), GT_OK) << "device 1 keeps the defaults";
        SwitchKitHostSet(nullptr);
    }
}
