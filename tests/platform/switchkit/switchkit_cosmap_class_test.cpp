// A frame's traffic class as it comes in, and the priority its tag leaves
// with, through the frame path of two devices joined by the fabric: VLAN
// 10 tagged on port 4 of each device, frames in on port 1 of device 0.
// The class shows as the frame's CPU queue and, once the class-to-priority
// map gives each class its own priority, in the tag it leaves by.
#include <map>

#include "switchkit_cos.h"
#include "switchkit_fdb.h"
#include "switchkit_path_board.h"

namespace {

constexpr uint16_t VID = 10;
constexpr uint8_t IN_PORT = 1;
constexpr uint8_t TAGGED_PORT = 4;
constexpr uint8_t DEFAULT_CLASS = 3;
constexpr macT STATIC_SOURCE = {0x02, 0x00, 0x00, 0x00, 0x00, 0x51};
constexpr macT STATIC_LOCAL = {0x02, 0x00, 0x00, 0x00, 0x00, 0xD0};
constexpr macT STATIC_FAR = {0x02, 0x00, 0x00, 0x00, 0x00, 0xD1};
constexpr uint32_t UNIT_BITS = 0x010000;  // the unit number of a chip layer's port word

uint8_t Priority(const std::vector<uint8_t> &frame)
{
    return frame.size() > 14 ? frame[14] >> 5 : 0xFF;
}

class SwitchKitCosClass : public SwitchKitBoard {
protected:
    void SetUp() override
    {
        SwitchKitBoard::SetUp();
        VlanWrite(VID, {{0, TAGGED_PORT}, {1, TAGGED_PORT}});
        ASSERT_EQ(gvlnSetPvid(PortWord(0, IN_PORT), VID), GT_OK);
        ASSERT_EQ(coreSetPortDefaultTc(UNIT_BITS | PortWord(0, IN_PORT), DEFAULT_CLASS), GT_OK);
        StaticAdd(STATIC_SOURCE, PortWord(0, IN_PORT), 6, 0);
        StaticAdd(STATIC_LOCAL, PortWord(0, TAGGED_PORT), 0, 4);
        StaticAdd(STATIC_FAR, PortWord(1, TAGGED_PORT), 0, 2);
    }

    static void StaticAdd(const macT &mac, uint32_t port, uint8_t srcTc, uint8_t dstTc)
    {
        gtMacEntryT entry{};
        std::copy(mac.begin(), mac.end(), entry.macAddr);
        entry.vid = VID;
        entry.destination = port;
        entry.srcTc = srcTc;
        entry.dstTc = dstTc;
        ASSERT_EQ(gfdbAddMacEntry(&entry, 1), GT_OK);
    }

    // Each traffic class c leaves with priority 7 - c.
    static void ClassesTellThemselves()
    {
        for (uint8_t c = 0; c < 8; c++) {
            ASSERT_EQ(gcosSetTc2UserPrio(c, uint8_t(7 - c)), GT_OK);
        }
    }

    // Where the frame went, and the class it showed there: its priority
    // out of a tagged port, its queue to the CPU.
    struct seenT {
        std::map<std::string, int> classes;
        std::map<std::string, int> priorities;
    };
    static seenT Send(const std::vector<uint8_t> &frame)
    {
        In(0, IN_PORT, frame);
        seenT seen;
        for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
            if (f.port == TAGGED_PORT) {
                const std::string where = "port " + std::to_string(f.device) + "." + std::to_string(f.port);
                seen.priorities[where] = Priority(f.data);
                seen.classes[where] = 7 - Priority(f.data);
            }
        }
        for (const switchKitTestCpuFrameT &f : SwitchKitTestCpuFramesTake()) {
            seen.classes["cpu"] = f.frame.queue;
            seen.priorities["cpu"] = f.frame.priority;
            EXPECT_EQ(Priority(f.data), f.frame.priority) << "the CPU's copy carries the priority it reports";
        }
        return seen;
    }
};

std::map<std::string, int> Everywhere(int value)
{
    return {{"port 0.4", value}, {"port 1.4", value}, {"cpu", value}};
}

TEST_F(SwitchKitCosClass, TheTagThePortAndTheForwardingEntriesGiveTheClass)
{
    ClassesTellThemselves();
    ASSERT_EQ(gcosSetUserPrio2Tc(0, 5, 1), GT_OK);
    struct caseT {
        const char *what;
        uint32_t forced;
        uint32_t entries;
        std::vector<uint8_t> frame;
        std::map<std::string, int> classes;
    };
    const std::vector<caseT> cases = {
        {"untagged: the port's default", 0, 0, EthFrame(BROADCAST, STATION_A), Everywhere(DEFAULT_CLASS)},
        {"tagged: its priority's class", 0, 0, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, VID, 5), Everywhere(1)},
        {"forced on the port: the default whatever the tag", 1, 0,
         EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, VID, 5), Everywhere(DEFAULT_CLASS)},
        {"a non-zero word forces too", 7, 0, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, VID, 5),
         Everywhere(DEFAULT_CLASS)},
        {"entries off: a static source entry gives nothing", 0, 0,
         EthFrame(BROADCAST, STATIC_SOURCE, ETHERTYPE_TEST, VID, 5), Everywhere(1)},
        {"entries on: the static source entry's class", 0, 1,
         EthFrame(BROADCAST, STATIC_SOURCE, ETHERTYPE_TEST, VID, 5), Everywhere(6)},
        {"entries on: over the forced default too", 1, 1, EthFrame(BROADCAST, STATIC_SOURCE), Everywhere(6)},
        {"entries on: a learnt source carries no class", 0, 1,
         EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, VID, 5), Everywhere(1)},
        {"entries on: the destination's class wins over the source's", 0, 1,
         EthFrame(STATIC_LOCAL, STATIC_SOURCE, ETHERTYPE_TEST, VID, 5), {{"port 0.4", 4}}},
        {"entries on: a destination across the fabric", 0, 1, EthFrame(STATIC_FAR, STATION_A), {{"port 1.4", 2}}},
        {"entries off: the destination's entry gives nothing", 0, 0, EthFrame(STATIC_FAR, STATION_A),
         {{"port 1.4", DEFAULT_CLASS}}},
    };
    // STATION_A is learnt on the ingress port first.
    Send(EthFrame(BROADCAST, STATION_A));
    for (const caseT &c : cases) {
        ASSERT_EQ(gprtPortOverrideTcEnable(UNIT_BITS | PortWord(0, IN_PORT), c.forced), GT_OK);
        ASSERT_EQ(gcosSetMacEntryTcOverrideEnable(c.entries), GT_OK);
        EXPECT_EQ(Send(c.frame).classes, c.classes) << c.what;
    }
}

TEST_F(SwitchKitCosClass, FramesKeepTheirPriorityUntilTheClassToPriorityMapIsWritten)
{
    EXPECT_EQ(Send(EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, VID, 5)).priorities, Everywhere(5))
        << "priority 5 in, 5 out, queue 5 to the CPU";
    EXPECT_EQ(Send(EthFrame(BROADCAST, STATION_A)).priorities, Everywhere(0))
        << "untagged in: priority 0 out of class " << int(DEFAULT_CLASS);

    // The maps the QoS configuration starts with: each the other's inverse.
    const std::array<uint8_t, 8> classOfPriority = {2, 0, 1, 3, 4, 5, 6, 7};
    const std::array<uint8_t, 8> priorityOfClass = {1, 2, 0, 3, 4, 5, 6, 7};
    for (uint8_t i = 0; i < 8; i++) {
        ASSERT_EQ(gcosSetUserPrio2Tc(0, i, classOfPriority[i]), GT_OK);
        ASSERT_EQ(gcosSetTc2UserPrio(i, priorityOfClass[i]), GT_OK);
    }
    ASSERT_EQ(coreSetPortDefaultTc(PortWord(0, IN_PORT), 2), GT_OK);
    for (uint8_t p = 0; p < 8; p++) {
        const seenT seen = Send(EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, VID, p));
        EXPECT_EQ(seen.priorities, Everywhere(p)) << "priority " << int(p) << " goes round";
        EXPECT_EQ(seen.classes.at("cpu"), classOfPriority[p]) << "priority " << int(p);
    }
    EXPECT_EQ(Send(EthFrame(BROADCAST, STATION_A)).priorities, Everywhere(0)) << "class 2 leaves with 0";

    ASSERT_EQ(gcosSetTc2UserPrio(3, 6), GT_OK);
    EXPECT_EQ(Send(EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, VID, 3)).priorities, Everywhere(6))
        << "class 3 now leaves with 6";
}

TEST_F(SwitchKitCosClass, TheCpuGivesItsFramesTheirClassAndPriority)
{
    ClassesTellThemselves();
    const std::vector<uint8_t> untagged = EthFrame(STATION_B, STATION_A);
    const std::vector<uint8_t> tagged = EthFrame(STATION_B, STATION_A, ETHERTYPE_TEST, VID, 1);
    switchKitTxTargetT target{};
    target.port = TAGGED_PORT;
    target.vid = VID;
    target.trafficClass = 5;
    for (const std::vector<uint8_t> *frame : {&untagged, &tagged}) {
        ASSERT_EQ(SwitchKitPathCpuTransmit(0, frame->data(), uint32_t(frame->size()), target), GT_OK);
        const std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(Priority(out[0].data), frame == &tagged ? 1 : 5)
            << "the tag's priority, else the class the CPU gave; not its class's";
    }
}

}  // namespace
