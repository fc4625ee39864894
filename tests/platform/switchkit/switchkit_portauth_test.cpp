// Port authorisation in the data path, in step mode: what an unauthorised
// port lets in and out, before and after its stations are authorised.
#include "switchkit_path_board.h"
#include "switchkit_portauth.h"

namespace {

constexpr macT STATION_C = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0C};
constexpr macT STATION_FAR = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0F};
constexpr macT PAE_GROUP = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x03};
constexpr uint16_t ETHERTYPE_EAPOL = 0x888E;
constexpr uint8_t SUPPLICANT_PORT = 1;
constexpr uint8_t OTHER_PORT = 2;

class SwitchKitPortAuth : public SwitchKitBoard {
protected:
    void SetUp() override
    {
        SwitchKitBoard::SetUp();
        // Station B is known on the other port.
        In(0, OTHER_PORT, EthFrame(BROADCAST, STATION_B));
        SwitchKitTestFramesTake();
        SwitchKitTestCpuFramesTake();
    }

    static void StateSet(uint32_t state)
    {
        ASSERT_EQ(gprtPortAuthStateSet(PortWord(0, SUPPLICANT_PORT), state), GT_OK);
    }

    // Station A authorised on the supplicant's port in VLAN 1: a static
    // entry, or (isStatic 0) one that ages like a learned one.
    static void StationAuthorise(const macT &mac, uint32_t isStatic = 1)
    {
        gtMacEntryT entry{};
        std::copy(mac.begin(), mac.end(), entry.macAddr);
        entry.vid = 1;
        entry.destination = PortWord(0, SUPPLICANT_PORT);
        ASSERT_EQ(gfdbAddMacEntry(&entry, isStatic), GT_OK);
    }

    struct outT {
        portSetT ports;
        size_t cpu;
    };
    static outT Run(uint8_t port, const std::vector<uint8_t> &frame)
    {
        In(0, port, frame);
        outT out{OutPorts(SwitchKitTestFramesTake()), SwitchKitTestCpuFramesTake().size()};
        return out;
    }
};

TEST_F(SwitchKitPortAuth, AClosedPortHoldsEverythingButEapolToTheAuthenticator)
{
    StateSet(SWITCHKIT_PORT_AUTH_CLOSED);
    struct caseT {
        const char *what;
        uint8_t port;
        std::vector<uint8_t> frame;
        portSetT ports;
        size_t cpu;
    };
    const caseT cases[] = {
        {"a broadcast from the port", SUPPLICANT_PORT, EthFrame(BROADCAST, STATION_A), {}, 0},
        {"a unicast to a known station", SUPPLICANT_PORT, EthFrame(STATION_B, STATION_A), {}, 0},
        {"a bridge group frame", SUPPLICANT_PORT, EthFrame(BRIDGE_GROUP, STATION_A), {}, 0},
        {"EAPOL to the PAE group", SUPPLICANT_PORT, EthFrame(PAE_GROUP, STATION_A, ETHERTYPE_EAPOL), {}, 1},
        {"EAPOL to another station", SUPPLICANT_PORT, EthFrame(STATION_B, STATION_A, ETHERTYPE_EAPOL), {}, 0},
        {"EAPOL tagged to the PAE group", SUPPLICANT_PORT, EthFrame(PAE_GROUP, STATION_A, ETHERTYPE_EAPOL, 1), {}, 1},
        {"a broadcast towards the port", OTHER_PORT, EthFrame(BROADCAST, STATION_B), AllBut(0, OTHER_PORT), 1},
        {"an unknown unicast towards the port", OTHER_PORT, EthFrame(STATION_A, STATION_B), AllBut(0, OTHER_PORT), 0},
    };
    for (const caseT &c : cases) {
        outT out = Run(c.port, c.frame);
        portSetT expected = c.ports;
        expected.erase({0, SUPPLICANT_PORT});
        EXPECT_EQ(out.ports, expected) << c.what;
        EXPECT_EQ(out.cpu, c.cpu) << c.what;
    }
    // Nothing from the port was learnt: a frame to A still floods (a learnt
    // A would have sent it to the closed port alone, and so nowhere).
    portSetT flooded = AllBut(0, OTHER_PORT);
    flooded.erase({0, SUPPLICANT_PORT});
    EXPECT_EQ(Run(OTHER_PORT, EthFrame(STATION_A, STATION_B)).ports, flooded);
    // Open again: A's frames cross the switch.
    StateSet(SWITCHKIT_PORT_AUTH_OPEN);
    EXPECT_EQ(Run(SUPPLICANT_PORT, EthFrame(STATION_B, STATION_A)).ports, (portSetT{{0, OTHER_PORT}}));
    EXPECT_EQ(Run(OTHER_PORT, EthFrame(STATION_A, STATION_B)).ports, (portSetT{{0, SUPPLICANT_PORT}}));
}

TEST_F(SwitchKitPortAuth, AnAuthorisedStationPassesAndNoOtherDoes)
{
    StationAuthorise(STATION_A);
    StateSet(SWITCHKIT_PORT_AUTH_STATIONS);
    struct caseT {
        const char *what;
        uint8_t port;
        std::vector<uint8_t> frame;
        portSetT ports;
    };
    const caseT cases[] = {
        {"A to B", SUPPLICANT_PORT, EthFrame(STATION_B, STATION_A), {{0, OTHER_PORT}}},
        {"A's broadcast", SUPPLICANT_PORT, EthFrame(BROADCAST, STATION_A), AllBut(0, SUPPLICANT_PORT)},
        {"C behind the same port", SUPPLICANT_PORT, EthFrame(STATION_B, STATION_C), {}},
        {"C's broadcast", SUPPLICANT_PORT, EthFrame(BROADCAST, STATION_C), {}},
        {"B to A", OTHER_PORT, EthFrame(STATION_A, STATION_B), {{0, SUPPLICANT_PORT}}},
        {"B's broadcast reaches A", OTHER_PORT, EthFrame(BROADCAST, STATION_B), AllBut(0, OTHER_PORT)},
        {"B to C, unknown, floods but not to the port", OTHER_PORT, EthFrame(STATION_C, STATION_B),
         [] {
             portSetT p = AllBut(0, OTHER_PORT);
             p.erase({0, SUPPLICANT_PORT});
             return p;
         }()},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(Run(c.port, c.frame).ports, c.ports) << c.what;
    }
    // From the far device across the fabric: the same.
    In(1, 3, EthFrame(STATION_C, STATION_FAR));
    EXPECT_FALSE(OutPorts(SwitchKitTestFramesTake()).contains({0, SUPPLICANT_PORT}));
    In(1, 3, EthFrame(STATION_A, STATION_FAR));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, SUPPLICANT_PORT}}));
}

// MAC-based authentication's port: an unknown source goes to the CPU alone
// (never across, never learnt), an entry the CPU wrote passes whether it
// is static or ageing, and the ageing one goes with an aged message after
// the station's silence, its frames then held for the CPU again.
TEST_F(SwitchKitPortAuth, ALearningPortShowsTheCpuUnknownSourcesAndAgesItsStations)
{
    StateSet(SWITCHKIT_PORT_AUTH_LEARN);
    outT out = Run(SUPPLICANT_PORT, EthFrame(STATION_B, STATION_A));
    EXPECT_TRUE(out.ports.empty());
    EXPECT_EQ(out.cpu, 1u);
    EXPECT_EQ(Run(SUPPLICANT_PORT, EthFrame(BROADCAST, STATION_A)).cpu, 1u);
    portSetT flooded = AllBut(0, OTHER_PORT);
    flooded.erase({0, SUPPLICANT_PORT});
    EXPECT_EQ(Run(OTHER_PORT, EthFrame(STATION_A, STATION_B)).ports, flooded) << "A was not learnt";

    ASSERT_EQ(gfdbSetAgingTimeout(10), GT_OK);
    StationAuthorise(STATION_A, 0);
    StationAuthorise(STATION_C, 1);
    SwitchKitTestAuMessagesTake();
    out = Run(SUPPLICANT_PORT, EthFrame(STATION_B, STATION_A));
    EXPECT_EQ(out.ports, (portSetT{{0, OTHER_PORT}}));
    EXPECT_EQ(out.cpu, 0u);
    EXPECT_EQ(Run(SUPPLICANT_PORT, EthFrame(STATION_B, STATION_C)).ports, (portSetT{{0, OTHER_PORT}}));
    EXPECT_EQ(Run(OTHER_PORT, EthFrame(STATION_A, STATION_B)).ports, (portSetT{{0, SUPPLICANT_PORT}}));

    SwitchKitTestClockAdvance(21000);
    bool agedA = false;
    for (const switchKitAuMessageT &m : SwitchKitTestAuMessagesTake()) {
        EXPECT_NE(m.mac, STATION_C) << "a static station never ages";
        agedA = agedA || (m.kind == switchKitAuKindT::AA && m.mac == STATION_A);
    }
    EXPECT_TRUE(agedA);
    out = Run(SUPPLICANT_PORT, EthFrame(STATION_B, STATION_A));
    EXPECT_TRUE(out.ports.empty());
    EXPECT_EQ(out.cpu, 1u);
    // C still crosses (B aged too, so its frame floods).
    out = Run(SUPPLICANT_PORT, EthFrame(STATION_B, STATION_C));
    EXPECT_TRUE(out.ports.contains({0, OTHER_PORT}));
    EXPECT_EQ(out.cpu, 0u);
}

TEST_F(SwitchKitPortAuth, BadPortsAndStatesAreRefused)
{
    uint32_t state = 9;
    EXPECT_EQ(gprtPortAuthStateSet(PortWord(0, SUPPLICANT_PORT), SWITCHKIT_PORT_AUTH_LEARN + 1), GT_BAD_PARAM);
    EXPECT_EQ(gprtPortAuthStateSet(PortWord(0, PORTS), SWITCHKIT_PORT_AUTH_CLOSED), GT_BAD_PARAM);
    EXPECT_EQ(gprtPortAuthStateSet(PortWord(7, 0), SWITCHKIT_PORT_AUTH_CLOSED), GT_BAD_PARAM);
    ASSERT_EQ(gprtPortAuthStateGet(PortWord(0, SUPPLICANT_PORT), &state), GT_OK);
    EXPECT_EQ(state, SWITCHKIT_PORT_AUTH_OPEN);
}

}  // namespace
