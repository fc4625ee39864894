// Learning as the chip layer controls it: the port's learning bit, the L2
// ingress control register's learning bit and controlled learning decide
// whether a new source is written to the table, only reported on the
// address-update queue, or neither; the whole model, device side and data
// path, in step mode.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "switchkit_dev_fixture.h"
#include "switchkit_fdb.h"
#include "switchkit_l2ctrl.h"
#include "switchkit_learnctl.h"
#include "switchkit_model.h"
#include "switchkit_path.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"

namespace {

using macT = std::array<uint8_t, 6>;

constexpr macT STATION_A = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
constexpr macT STATION_B = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr uint8_t PORTS = 12;

std::vector<uint8_t> Frame(const macT &destination, const macT &source)
{
    std::vector<uint8_t> f(60, 0);
    std::copy(destination.begin(), destination.end(), f.begin());
    std::copy(source.begin(), source.end(), f.begin() + 6);
    f[12] = 0x88;
    f[13] = 0xB5;
    return f;
}

class SwitchKitLearnCtl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        switchkitdevtest::TestHostInstall();
        switchkitdevtest::Board255Start({.fabric = false});
        SwitchKitPathKitInitialisedSet(true);
        ASSERT_EQ(gvlnSetVlanPorts(1, nullptr, 0, nullptr, 0), GT_OK);
        std::array<uint8_t, 16> codes{};
        for (uint8_t port = 0; port < PORTS; port++) {
            ASSERT_EQ(gvlnSetPvid(port, 1), GT_OK);
            ASSERT_EQ(gstpSetPortState(port, 0, GT_STP_FORWARDING), GT_OK);
            ASSERT_EQ(SwitchKitPortLinkSet(0, port, true), GT_OK);
            codes[port / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (port % 4));
        }
        gvlnKitFlagsT flags{0, 1, 1, 1};
        ASSERT_EQ(coreVlanEntryWrite(1, 0, codes.data(), &flags, 0), GT_OK);
        AuTake();
    }
    void TearDown() override
    {
        gfdbSetControlledLearning(0);
        SwitchKitHostSet(nullptr);
        SwitchKitDevTransmitRoutineSet(nullptr);
        SwitchKitModelCreate(255);
    }

    static void In(uint8_t port, const macT &source)
    {
        const std::vector<uint8_t> f = Frame(STATION_B, source);
        ASSERT_EQ(SwitchKitPortFrameIn(0, port, f.data(), uint32_t(f.size())), GT_OK);
        SwitchKitTestStep();
    }

    static std::vector<switchKitAuMessageT> AuTake()
    {
        std::vector<switchKitAuMessageT> messages;
        switchKitAuMessageT m{};
        while (coreAuMsgGet(0, &m) == GT_OK)
            messages.push_back(m);
        return messages;
    }

    static bool InTable(const macT &mac)
    {
        std::array<uint32_t, 4> words{};
        uint32_t index = 0;
        return SwitchKitTestFdbRead(1, mac, &words, &index);
    }

    static uint32_t Control()
    {
        uint32_t value = 0;
        EXPECT_EQ(hwPpReadRegister(0, SWITCHKIT_REG_L2_INGRESS_CONTROL, &value), GT_OK);
        return value;
    }
};

}  // namespace

TEST_F(SwitchKitLearnCtl, TheDeviceComesOutOfResetLearning)
{
    EXPECT_EQ(Control(), SWITCHKIT_L2_INGRESS_RESET);
    // Ageing's field write keeps the learning bit, and the register reads
    // back what the data path obeys.
    ASSERT_EQ(hwPpSetRegField(0, SWITCHKIT_REG_L2_INGRESS_CONTROL, 24, 1, 1), GT_OK);
    EXPECT_EQ(Control(), SWITCHKIT_L2_INGRESS_RESET | 1u << 24);
    uint32_t held = 0;
    ASSERT_TRUE(SwitchKitPathL2ControlRead(0, &held));
    EXPECT_EQ(held, Control());
}

TEST_F(SwitchKitLearnCtl, EachModeWritesTheTableOrReportsOrNeither)
{
    struct caseT {
        const char *name;
        uint32_t controlled, portLearn;
        uint32_t mask, value;  // the chip layer's masked write of the ingress control
        bool written;
        size_t messages;
    };
    const caseT cases[] = {
        {"hardware", 0, 1, 0x2, 0x2, true, 1},
        {"port off", 0, 0, 0x2, 0x2, false, 0},
        {"device off", 0, 1, 0x2, 0, false, 0},
        {"controlled", 1, 0, 0x0180000A, 0x0180000A, false, 1},
        {"controlled, port bit on", 1, 1, 0x0180000A, 0x0180000A, false, 1},
        {"controlled off", 1, 0, 0x0180000A, 0, false, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(gfdbSetControlledLearning(c.controlled), GT_OK);
        ASSERT_EQ(gfdbPortLearnEnable(1, c.portLearn, 1), GT_OK);
        ASSERT_EQ(hwPpWriteRegBitMask(0, SWITCHKIT_REG_L2_INGRESS_CONTROL, c.mask, c.value), GT_OK);
        SwitchKitTestFramesTake();
        In(1, STATION_A);
        EXPECT_EQ(InTable(STATION_A), c.written);
        const std::vector<switchKitAuMessageT> au = AuTake();
        ASSERT_EQ(au.size(), c.messages);
        if (!au.empty()) {
            EXPECT_EQ(au[0].kind, switchKitAuKindT::NA);
            EXPECT_EQ(au[0].mac, STATION_A);
            EXPECT_EQ(au[0].portOrTrunk, 1);
        }
        // A second frame: a written station is known, an unwritten one is
        // new again each time.
        In(1, STATION_A);
        EXPECT_EQ(AuTake().size(), c.written ? 0u : c.messages);
        if (c.written)
            ASSERT_EQ(gfdbFlushVlan(1, 0xFFF), GT_OK);
        EXPECT_FALSE(InTable(STATION_A));
    }
}

TEST_F(SwitchKitLearnCtl, ControlledLearningReportsAMoveAndLeavesTheEntry)
{
    ASSERT_EQ(gfdbPortLearnEnable(1, 1, 1), GT_OK);
    In(1, STATION_A);
    ASSERT_TRUE(InTable(STATION_A));
    AuTake();
    ASSERT_EQ(gfdbSetControlledLearning(1), GT_OK);
    In(5, STATION_A);
    const std::vector<switchKitAuMessageT> au = AuTake();
    ASSERT_EQ(au.size(), 1u);
    EXPECT_EQ(au[0].kind, switchKitAuKindT::NA);
    EXPECT_TRUE(au[0].entryFound);
    EXPECT_EQ(au[0].portOrTrunk, 5);
    // The table keeps the station on its old port (word 2 bits 8-13) until
    // the CPU writes the new one.
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    ASSERT_TRUE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
    EXPECT_EQ(words[2] >> 8 & 0x3F, 1u);
}
