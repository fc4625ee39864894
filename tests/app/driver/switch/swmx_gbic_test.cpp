// Transceiver management over the kit model with the transceiver service,
// the register driver and the unit information played by the test: ports
// linked from the component lists, a module's insertion and removal as the
// poll sees them, the port set up by board, hybrid ports, the LEDs, the
// MAU jack types, the SFP attributes and the serial-ID display.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "if_table.h"
#include "shim_board_info_int.h"
#include "swmx_main_unit.h"
#include "swmxgbic.h"
#include "swmxportmode.h"
#include "switchkit_phy.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t BOARD_LIST = 20;
constexpr uint32_t COMPONENT = 22;
constexpr uint32_t COMPONENT_SIZE = 904;
constexpr uint32_t LIST_SIZE = 4504;

// The service as the test plays it.
struct serviceDoubleT {
    std::array<uint8_t, SWMX_XCVR_TABLE_BYTES> table{};
    uint32_t tableBytes = 0;
    BOOL multiSpeed = FALSE;
    uint32_t multiSpeedStatus = 0;
    std::array<uint8_t, SWMX_XCVR_XFP_DATA> serial{};
    uint32_t serialStatus = 0;
    std::vector<uint32_t> txRxStatus;  // the answers of the transmitter switches in turn, then 0
    uint32_t displayStatus = 0;
    std::vector<std::string> calls;
    std::vector<std::vector<uint8_t>> lists;
    std::map<uint32_t, std::vector<uint8_t>> components;
};
serviceDoubleT *double_f = nullptr;

uint32_t multiSpeed_f(uint32_t handle, BOOL *flag)
{
    double_f->calls.push_back("multispeed " + std::to_string(handle));
    *flag = double_f->multiSpeed;
    return double_f->multiSpeedStatus;
}
uint32_t speedDuplex_f(uint32_t handle, uint32_t speed, uint32_t duplex, BOOL autoneg)
{
    double_f->calls.push_back("speed " + std::to_string(handle) + " " + std::to_string(speed) + " " +
                              std::to_string(duplex) + " " + std::to_string(autoneg));
    return 0;
}
uint32_t txRx_f(uint32_t handle, BOOL on)
{
    double_f->calls.push_back("txrx " + std::to_string(handle) + " " + std::to_string(on));
    if (double_f->txRxStatus.empty())
        return 0;
    const uint32_t status = double_f->txRxStatus.front();
    double_f->txRxStatus.erase(double_f->txRxStatus.begin());
    return status;
}
uint32_t serial_f(uint32_t handle, uint32_t size, uint8_t *buffer, uint32_t *length)
{
    double_f->calls.push_back("serial " + std::to_string(handle) + " " + std::to_string(size));
    std::copy_n(double_f->serial.begin(), size, buffer);
    *length = size;
    return double_f->serialStatus;
}
uint32_t table_f(uint32_t size, uint8_t *buffer, uint32_t *length)
{
    const uint32_t n = std::min(size, double_f->tableBytes);
    std::copy_n(double_f->table.begin(), n, buffer);
    *length = n;
    return 0;
}
uint32_t display_f(uint32_t handle, uint32_t output)
{
    double_f->calls.push_back("display " + std::to_string(handle) + " " + std::to_string(output));
    return double_f->displayStatus;
}
uint32_t registerWrite_f(uint32_t handle, uint32_t value)
{
    double_f->calls.push_back("register " + std::to_string(handle) + " " + std::to_string(value));
    return 0;
}
uint32_t infoRead_f(uint32_t kind, uint32_t *iterator, void *buffer, uint32_t size)
{
    const uint32_t next = *iterator + 1;  // from 0xFFFFFFFF
    if (kind != BOARD_LIST || next >= double_f->lists.size() || size != LIST_SIZE)
        return 3;
    std::copy(double_f->lists[next].begin(), double_f->lists[next].end(), static_cast<uint8_t *>(buffer));
    *iterator = next;
    return 0;
}
uint32_t infoGet_f(uint32_t kind, uint32_t key, void *buffer, uint32_t size)
{
    const auto found = double_f->components.find(key);
    if (kind != COMPONENT || found == double_f->components.end() || size != COMPONENT_SIZE)
        return 3;
    std::copy(found->second.begin(), found->second.end(), static_cast<uint8_t *>(buffer));
    return 0;
}

const swmxXcvrServiceT DOUBLE = {multiSpeed_f, speedDuplex_f,   txRx_f,     serial_f,  table_f,
                                 display_f,    registerWrite_f, infoRead_f, infoGet_f};

// An SFP serial ID: identifier 3, extended 4, the connector, the copper
// code in byte 6 when asked, and the vendor and part texts.
std::array<uint8_t, SWMX_XCVR_XFP_DATA> SfpId(bool copper, uint8_t connector = 0x22)
{
    std::array<uint8_t, SWMX_XCVR_XFP_DATA> id{};
    id[0] = 3;
    id[1] = 4;
    id[2] = connector;
    id[6] = copper ? 0x08 : 0x01;
    const std::string vendor = "FINISAR CORP.   ";
    std::copy(vendor.begin(), vendor.end(), id.begin() + 20);
    const std::string part = "FCMJ-8521-3";
    std::copy(part.begin(), part.end(), id.begin() + 40);
    return id;
}

class SwmxGbic : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        // Base board 271 takes every record of the pool.
        boardRecords_g[0].typeCode = 271;
        boardUsed_g[0] = true;
        saved_ = swmxXcvrService_g;
        service_ = serviceDoubleT{};
        double_f = &service_;
        swmxXcvrService_g = DOUBLE;
        cmdDriverCollect();
    }
    void TearDown() override
    {
        swmxXcvrService_g = saved_;
        double_f = nullptr;
        boardRecords_g[0] = boardRecordT{};
        boardUsed_g[0] = false;
        swmxMainTest::TearDown();
    }
    // Device k of instance 0 made a cage of the board, linked as handle h
    // through one component list.
    switchPortT *Cage(uint32_t board, uint32_t k, uint32_t handle, uint32_t kind = 2)
    {
        Instance(0)->boardType = board;
        switchPortT *port = Port(0, k);
        port->gbicPort = 1;
        EXPECT_EQ(SwmxXcvrSfpBufferAttach(port), 1u);
        std::vector<uint8_t> list(LIST_SIZE);
        UtlWirePutU32(list.data() + 88, k + 1);
        for (uint32_t i = 0; i <= k; ++i)
            UtlWirePutU32(list.data() + 92 + i * 68, 1000 + i);
        service_.lists = {list};
        std::vector<uint8_t> component(COMPONENT_SIZE);
        UtlWirePutU32(component.data() + 20, handle);
        UtlWirePutU32(component.data() + 220, kind);
        for (uint32_t r = 0; r < SWMX_XCVR_REGISTERS; ++r)
            UtlWirePutU32(component.data() + 232 + r * 68, r == SWMX_XCVR_LED_ENABLE_REG ? 77 : 0xFFFFFFFF);
        for (uint32_t i = 0; i < k; ++i)
            service_.components[1000 + i] = std::vector<uint8_t>(COMPONENT_SIZE);  // no module kind
        service_.components[1000 + k] = component;
        SwmxXcvrInitialise();
        return port;
    }
    void Entry(uint32_t handle, uint8_t flags, uint8_t speed = 0, uint8_t duplex = 0)
    {
        service_.table[handle * 4] = flags;
        service_.table[handle * 4 + 1] = speed;
        service_.table[handle * 4 + 2] = duplex;
        service_.tableBytes = std::max(service_.tableBytes, (handle + 1) * 4);
    }
    void Poll(switchPortT *port)
    {
        SwmxXcvrOperStateTableRefresh();
        SwmxXcvrPollStatus(port);
    }
    uint16_t Reg(uint32_t k, uint8_t reg)
    {
        uint16_t value = 0;
        corePhyRegRead(static_cast<uint8_t>(Dyn(0).devNum), static_cast<uint8_t>(k), reg, &value);
        return value;
    }
    static std::string Shown(const switchPortT *port)
    {
        Console();
        SwmxXcvrShowSerialId(SWITCH_CONSOLE, port);
        return Console();
    }
    serviceDoubleT service_;

private:
    swmxXcvrServiceT saved_{};
};

constexpr uint8_t VALID = SWMX_XCVR_ENTRY_VALID;
constexpr uint8_t PRESENT = SWMX_XCVR_ENTRY_VALID | SWMX_XCVR_ENTRY_PRESENT;
constexpr uint8_t LINK = SWMX_XCVR_ENTRY_LINK;
constexpr uint8_t FAULT = SWMX_XCVR_ENTRY_TX_FAULT;

TEST_F(SwmxGbic, ComponentListsLinkTheCagesOfEachDevice)
{
    // The list pairs its components with the
    // ports in slot order: components without a module kind link nothing.
    switchPortT *port = Cage(271, 3, 7);
    EXPECT_EQ(SwmxXcvrPoolUsable(), 49u);
    ASSERT_NE(port->xcvrControlInfoPt, nullptr);
    EXPECT_EQ(port->xcvrControlInfoPt->handle, 7);
    EXPECT_EQ(port->xcvrControlInfoPt->kind, SWMX_XCVR_KIND_SFP);
    EXPECT_EQ(port->xcvrControlInfoPt->registers[SWMX_XCVR_LED_ENABLE_REG], 77);
    EXPECT_EQ(Port(0, 0)->xcvrControlInfoPt, nullptr);

    // A second list is the second device's: its first cage links there.
    std::vector<uint8_t> second(LIST_SIZE);
    UtlWirePutU32(second.data() + 88, 1);
    UtlWirePutU32(second.data() + 92, 2000);
    std::vector<uint8_t> component(COMPONENT_SIZE);
    UtlWirePutU32(component.data() + 20, 15);
    UtlWirePutU32(component.data() + 220, 1);
    service_.lists.push_back(second);
    service_.components[2000] = component;
    switchPortT *other = Port(1, 0);
    other->gbicPort = 1;
    SwmxXcvrInitialise();
    ASSERT_NE(other->xcvrControlInfoPt, nullptr);
    EXPECT_EQ(other->xcvrControlInfoPt->handle, 15);
    EXPECT_EQ(other->xcvrControlInfoPt->kind, SWMX_XCVR_KIND_XFP);
}

TEST_F(SwmxGbic, InsertionReadsTheSerialIdEnablesAndRemovalRestores)
{
    switchPortT *port = Cage(271, 2, 5);
    service_.serial = SfpId(false, 7);
    Entry(5, PRESENT);
    Poll(port);
    EXPECT_EQ(port->xcvrPresent, 1u);
    EXPECT_EQ(port->xcvrIdentified, 1u);
    EXPECT_EQ(SwmxXcvrSfpData(port)[2], 7u);
    EXPECT_EQ(port->capability, 0x820u) << "a single-speed module";
    EXPECT_EQ(port->defaultMode, 0x5007u);
    EXPECT_EQ(port->xcvrLedState, SWMX_XCVR_LED_PRESENT);
    EXPECT_EQ(Reg(2, 25) & 0x33, 0x32) << "present without link: 2 and 3";
    EXPECT_EQ(port->ifEntry->mau.mediaAvailable, 3u);
    EXPECT_EQ(port->ifEntry->mau.jackType, 8u) << "connector 7";
    const std::vector<std::string> wanted = {"serial 5 128", "txrx 5 1", "multispeed 5"};
    EXPECT_EQ(std::vector<std::string>(service_.calls.begin(), service_.calls.begin() + 3), wanted);

    // A transmit fault shows its pattern.
    Entry(5, PRESENT | FAULT);
    Poll(port);
    EXPECT_EQ(port->xcvrLedState, SWMX_XCVR_LED_PRESENT | SWMX_XCVR_LED_TX_FAULT);
    EXPECT_EQ(Reg(2, 25) & 0x33, 0x12);

    Entry(5, VALID);
    Poll(port);
    EXPECT_EQ(port->xcvrPresent, 0u);
    EXPECT_EQ(port->capability, 0x0300082Fu);
    EXPECT_EQ(port->defaultMode, 0x5807u);
    EXPECT_EQ(SwmxXcvrSfpData(port)[2], 0u);
    EXPECT_EQ(port->ifEntry->mau.mediaAvailable, 1u);
    EXPECT_EQ(port->ifEntry->mau.jackType, 1u);

    // Disabled, a new module is switched off.
    port->enabled = 0;
    service_.calls.clear();
    Entry(5, PRESENT);
    Poll(port);
    EXPECT_EQ(service_.calls[1], "txrx 5 0");
    port->enabled = 1;
}

// A transmitter switch the service could not make is made by the next
// poll; one the module cannot do is not asked again.
TEST_F(SwmxGbic, AFailedTransmitterSwitchIsRepeatedByThePoll)
{
    switchPortT *port = Cage(271, 2, 5);
    service_.serial = SfpId(false);
    Entry(5, PRESENT);
    Poll(port);
    const auto txCalls = [&] {
        std::vector<std::string> calls;
        for (const std::string &call : service_.calls)
            if (call.rfind("txrx ", 0) == 0)
                calls.push_back(call);
        service_.calls.clear();
        return calls;
    };
    txCalls();

    // Not available, then a channel lost: each poll asks again until done.
    service_.txRxStatus = {SWMX_XCVR_NOT_AVAILABLE, 2};
    port->enabled = 0;
    SwmxXcvrDisablePort(port);
    Poll(port);
    Poll(port);
    Poll(port);
    EXPECT_EQ(txCalls(), (std::vector<std::string>{"txrx 5 0", "txrx 5 0", "txrx 5 0"}));

    // The port enabled again while the service is busy: the poll enables.
    port->enabled = 1;
    service_.txRxStatus = {1};
    SwmxXcvrEnablePort(port);
    Poll(port);
    Poll(port);
    EXPECT_EQ(txCalls(), (std::vector<std::string>{"txrx 5 1", "txrx 5 1"}));

    // A module without the control answers "not supported" once.
    service_.txRxStatus = {9};
    SwmxXcvrDisablePort(port);
    Poll(port);
    EXPECT_EQ(txCalls(), std::vector<std::string>{"txrx 5 0"});
}

TEST_F(SwmxGbic, HybridBoardsTakeTheModulesSpeeds)
{
    struct caseT {
        uint32_t board;
        BOOL multiSpeed;
        uint32_t capability;
        uint32_t defaultMode;
        uint8_t hybrid;
    };
    const caseT cases[] = {
        {217, TRUE, 0x83F, 0x5807, 1}, {221, TRUE, 0x83F, 0x5807, 1}, {225, TRUE, 0x83F, 0x5807, 1},
        {218, FALSE, 0x820, 0x5007, 0}, {224, FALSE, 0x820, 0x5007, 0}, {271, TRUE, 0x83F, 0x5807, 1},
        {265, TRUE, 0x80, 0x7000, 0},   {255, FALSE, 0x20, 0x5000, 0},
    };
    uint32_t k = 0;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.board);
        switchPortT *port = Cage(c.board, k, 3 + k);
        port->defaultMode = 0x5807;
        port->hybridActive = 0;
        service_.multiSpeed = c.multiSpeed;
        service_.serial = SfpId(true);
        Entry(3 + k, PRESENT);
        Poll(port);
        EXPECT_EQ(port->capability, c.capability);
        EXPECT_EQ(port->defaultMode, c.defaultMode);
        EXPECT_EQ(port->hybridActive, c.hybrid);
        ++k;
    }
}

int32_t modeLinkBits_f[4];
uint32_t modeCalls_f = 0;
int32_t modeRecord_f(switchInstanceT *, switchPortT *port, uint32_t mode)
{
    modeLinkBits_f[modeCalls_f % 4] = static_cast<int32_t>((port->siModeAct & SWMX_MODE_LINK_UP) | mode << 8);
    ++modeCalls_f;
    return 0;
}

TEST_F(SwmxGbic, HybridRemovalTakesTheLinkDownBeforeTheModeIsRestored)
{
    switchPortT *port = Cage(271, 1, 9);
    service_.multiSpeed = TRUE;
    service_.serial = SfpId(true);
    Entry(9, PRESENT | LINK, SWMX_XCVR_SPEED_1000, SWMX_XCVR_DUPLEX_FULL);
    Poll(port);
    ASSERT_EQ(port->hybridActive, 1u);
    EXPECT_EQ(port->xcvrCopper, 1u);
    uint32_t speed = 9;
    uint32_t duplex = 9;
    EXPECT_EQ(SwmxXcvrHybridGetPortSpeedDuplex(port, &speed, &duplex), 0u);
    EXPECT_EQ(speed, SWMX_XCVR_SPEED_1000);
    // The link update takes the port's link from the module.
    swmxDriverFuncs_g.portLinkStateUpdate(Instance(0));
    ASSERT_NE(port->siModeAct & SWMX_MODE_LINK_UP, 0u);
    EXPECT_EQ((port->siModeAct & SWMX_MODE_SPEED_MASK) >> SWMX_MODE_SPEED_SHIFT, 5u) << "1000 full";

    Instance(0)->rtn.portSetMode = modeRecord_f;
    modeCalls_f = 0;
    Entry(9, VALID);
    Poll(port);
    ASSERT_EQ(modeCalls_f, 1u);
    EXPECT_EQ(modeLinkBits_f[0], 0x5807 << 8) << "link down first, then mode 0x5807";
    EXPECT_EQ(port->hybridActive, 0u);
}

TEST_F(SwmxGbic, HybridModeWordsOutsideTheSixCodesTouchNoPhy)
{
    switchPortT *port = Cage(271, 1, 4);
    service_.multiSpeed = TRUE;
    for (const uint32_t mode : {0x6000u, 0x7001u, 0xF000u}) {
        SwitchKitCallLogClear();
        service_.calls.clear();
        EXPECT_EQ(SwmxXcvrHybridSetMode(&Dyn(0), port, mode), 1u) << mode;
        EXPECT_TRUE(Calls("corePhyRegWrite").empty());
        EXPECT_EQ(service_.calls, std::vector<std::string>{"multispeed 4"});
    }
    // 100 full forced: the module, the PHY's speed field and the MAC.
    SwitchKitCallLogClear();
    service_.calls.clear();
    EXPECT_EQ(SwmxXcvrHybridSetMode(&Dyn(0), port, 0x3000), 0u);
    EXPECT_EQ(service_.calls.back(), "speed 4 1 0 0");
    EXPECT_EQ(Reg(1, 20) >> 4 & 3, 1u);
    EXPECT_EQ(Reg(1, 27) & 0xF, 6u);
    // Autonegotiation: any speed, any duplex, register 20 = 0x0CEA.
    EXPECT_EQ(SwmxXcvrHybridSetMode(&Dyn(0), port, 0x5001), 0u);
    EXPECT_EQ(service_.calls.back(), "speed 4 4 2 1");
    EXPECT_EQ(Reg(1, 20), 0x0CEA);
}

TEST_F(SwmxGbic, PortWithoutControlRecordChangesNothing)
{
    Instance(0)->boardType = 271;
    switchPortT *port = Port(0, 6);
    port->gbicPort = 1;
    ASSERT_EQ(SwmxXcvrSfpBufferAttach(port), 1u);
    const uint32_t capability = port->capability;
    port->xcvrLedState = 0x80;
    SwmxXcvrPollStatus(port);
    uint8_t led = 0x81;
    SwmxXcvrCalculateSfpLedStatus(&Dyn(0), port, &led);
    SwmxXcvrEnablePort(port);
    SwmxXcvrDisplayDeviceRegisters(SWITCH_CONSOLE, port);
    EXPECT_EQ(led, 0x81);
    EXPECT_EQ(port->xcvrLedState, 0x80);
    EXPECT_EQ(port->capability, capability);
    EXPECT_EQ(port->xcvrPresent, 0u);
    EXPECT_EQ(SwmxXcvrDetectTxFault(port), 0u);
    EXPECT_EQ(SwmxXcvrSupportsMultiSpeed(port), 0u);
    EXPECT_EQ(SwmxXcvrHybridSetMode(&Dyn(0), port, 0x5000), 1u);
    EXPECT_TRUE(service_.calls.empty());
}

TEST_F(SwmxGbic, TableEntriesAtOrAboveTheCountAreNotAvailable)
{
    Entry(3, PRESENT | LINK | FAULT, 2, 0);
    SwmxXcvrOperStateTableRefresh();
    uint32_t flag = 0;
    EXPECT_EQ(SwmxXcvrGetModulePresence(3, &flag), 0u);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(SwmxXcvrGetTxFaultFlag(3, &flag), 0u);
    EXPECT_EQ(flag, 1u);
    // The service now answers two entries: the old fourth one is gone.
    service_.tableBytes = 8;
    SwmxXcvrOperStateTableRefresh();
    EXPECT_EQ(SwmxXcvrGetModulePresence(3, &flag), SWMX_XCVR_NOT_AVAILABLE);
    EXPECT_EQ(flag, 0u);
    uint32_t speed = 0;
    uint32_t duplex = 0;
    EXPECT_EQ(SwmxXcvrGetOperatingSpeedDuplex(3, &speed, &duplex), SWMX_XCVR_NOT_AVAILABLE);
    EXPECT_EQ(speed, SWMX_XCVR_SPEED_ANY);
    EXPECT_EQ(duplex, SWMX_XCVR_DUPLEX_ANY);
    EXPECT_EQ(SwmxXcvrGetLinkState(-1, &flag), SWMX_XCVR_NOT_AVAILABLE);
    // An entry without its valid bit is not usable either.
    Entry(1, SWMX_XCVR_ENTRY_PRESENT);
    service_.tableBytes = 8;
    SwmxXcvrOperStateTableRefresh();
    EXPECT_EQ(SwmxXcvrGetModulePresence(1, &flag), SWMX_XCVR_NOT_AVAILABLE);
}

TEST_F(SwmxGbic, ConnectorCodesGiveJackTypes)
{
    struct caseT {
        uint32_t connector;
        bool copper;
        uint32_t jack;
    };
    const caseT cases[] = {{0, true, 2},  {0, false, 8}, {33, true, 1}, {1, false, 8}, {6, false, 8},
                           {2, false, 2}, {3, false, 3}, {4, false, 5}, {8, false, 12}, {32, false, 13},
                           {5, false, 1}, {255, true, 1}};
    for (const caseT &c : cases)
        EXPECT_EQ(SwmxXcvrJackType(c.connector, c.copper), c.jack) << c.connector;
}

TEST_F(SwmxGbic, SfpAttributesByIdWithinTheirFields)
{
    switchPortT *port = Cage(271, 0, 2);
    service_.serial = SfpId(true);
    Entry(2, PRESENT);
    Poll(port);
    std::array<uint8_t, 32> bytes{};
    uint32_t length = 0;
    for (const uint32_t id : {6u, 12u, 14u, 18u, 25u, 27u, 28u, 1000u})
        EXPECT_EQ(SwmxXcvrSfpAttributeGet(port, id, &length, bytes.data(), bytes.size()), 0u) << id;
    ASSERT_EQ(SwmxXcvrSfpAttributeGet(port, 13, &length, bytes.data(), bytes.size()), 1u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + length), "FINISAR CORP.   ");
    ASSERT_EQ(SwmxXcvrSfpAttributeGet(port, 3, &length, bytes.data(), bytes.size()), 1u);
    EXPECT_EQ(bytes[0], 1u) << "copper";
    ASSERT_EQ(SwmxXcvrSfpAttributeGet(port, 26, &length, bytes.data(), bytes.size()), 1u);
    EXPECT_EQ(length, 1u);
    // No room for the field: nothing copied.
    EXPECT_EQ(SwmxXcvrSfpAttributeGet(port, 23, &length, bytes.data(), 8), 0u);
    port->xcvrIdentified = 0;
    EXPECT_EQ(SwmxXcvrSfpAttributeGet(port, 0, &length, bytes.data(), bytes.size()), 0u);
}

TEST_F(SwmxGbic, SerialIdDisplayBoundsItsTexts)
{
    switchPortT *port = Port(0, 8);
    EXPECT_EQ(SwmxXcvrShowSerialId(SWITCH_CONSOLE, port), 1u);
    EXPECT_EQ(Shown(port), "") << "no buffer";
    ASSERT_EQ(SwmxXcvrSfpBufferAttach(port), 1u);
    uint8_t *data = SwmxXcvrSfpData(port);
    std::fill_n(data, SWMX_XCVR_SFP_DATA, 'Z');
    data[0] = 3;
    data[1] = 4;
    std::string shown = Shown(port);
    EXPECT_EQ(shown.find("\r\n   Transceiver Serial ID Information\r\n"), 0u) << shown;
    EXPECT_NE(shown.find("   Id ............... 3\r\n   Ext. Id .......... 4\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("   VendorName ....... ZZZZZZZZZZZZZZZZ\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("   VendorRevision ... ZZZZ\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("   Length62dot5u) ... 90\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("   Encoding ......... 5a\r\n"), std::string::npos) << shown;
    for (const char *xfpOnly : {"DeviceTech", "CdrSupport", "Wavelength", "PowerSupply", "VendorSn", "DateCode"})
        EXPECT_EQ(shown.find(xfpOnly), std::string::npos) << xfpOnly;
    data[24] = 0;
    EXPECT_NE(Shown(port).find("   VendorName ....... ZZZZ\r\n"), std::string::npos);

    switchPortT *xfp = Port(0, 9);
    ASSERT_EQ(SwmxXcvrXfpBufferAttach(xfp), 1u);
    std::fill_n(SwmxXcvrXfpData(xfp), SWMX_XCVR_XFP_DATA, 'Y');
    shown = Shown(xfp);
    EXPECT_NE(shown.find("   DateCode ......... YYYYYYYY\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("   VendorSn ......... YYYYYYYYYYYYYYYY\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("   CC Ext ........... 59\r\n"), std::string::npos) << shown;
    for (const char *sfpOnly : {"Bit rate ....", "Options", "margin", "VendorSerial", "VendorDate", "VendorSpecific"})
        EXPECT_EQ(shown.find(sfpOnly), std::string::npos) << sfpOnly;
}

TEST_F(SwmxGbic, RegisterDisplayThroughTheService)
{
    switchPortT *port = Cage(271, 0, 6);
    service_.displayStatus = SWMX_XCVR_NOT_AVAILABLE;
    Console();
    SwmxXcvrDisplayDeviceRegisters(SWITCH_CONSOLE, port);
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(service_.calls.back(), "display 6 " + std::to_string(SWITCH_CONSOLE));
}

TEST_F(SwmxGbic, IncompatibleModuleLogsOncePerInsertion)
{
    switchPortT *port = Cage(271, 4, 8);
    port->cfgSpeed = 2;  // 100 Mbit/s full duplex
    port->cfgDuplex = 2;
    port->autoneg = 0;
    service_.serial = SfpId(false);
    cmdDriverCollect();
    Entry(8, PRESENT);
    Poll(port);
    Poll(port);
    std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].text.find("configured speed and duplex setting has been changed to 'autonegotiate' due to "
                                "incompatible SFP inserted"),
              std::string::npos)
        << logs[0].text;
    EXPECT_EQ(port->autoneg, 1u);
    EXPECT_EQ(port->cfgSpeed, 0u);
    EXPECT_EQ(Reg(4, 4), 0x01E0) << "the fibre PHY's advertisement";
    // Out and in again with a speed it can run: no further line.
    Entry(8, VALID);
    Poll(port);
    port->cfgSpeed = 3;
    port->cfgDuplex = 2;
    Entry(8, PRESENT);
    Poll(port);
    EXPECT_TRUE(cmdDriverCollect().logs.empty());
}

TEST_F(SwmxGbic, CombinationPortsSwitchTheirLedCircuitAndCopperJack)
{
    switchPortT *port = Cage(217, 2, 11);
    port->gbicPort = 0;  // a combination port runs its copper PHY until a module comes
    service_.serial = SfpId(false);
    Entry(11, PRESENT);
    Poll(port);
    EXPECT_EQ(port->gbicPort, 1u);
    EXPECT_EQ(service_.calls.front(), "register 77 4294967295");
    EXPECT_EQ(Reg(2, 27) & 0xF, 3u);
    Entry(11, VALID);
    service_.calls.clear();
    Poll(port);
    EXPECT_EQ(port->gbicPort, 0u);
    EXPECT_EQ(service_.calls.front(), "register 77 0");
    EXPECT_EQ(Reg(2, 27) & 0xF, 11u);
    EXPECT_EQ(port->ifEntry->mau.jackType, 2u);
}

TEST_F(SwmxGbic, UnlinkedPortNeverSeesItsModule)
{
    switchPortT *port = Cage(271, 0, 12);
    port->xcvrControlInfoPt->handle = SWMX_XCVR_UNLINKED;
    Entry(12, PRESENT);
    Poll(port);
    EXPECT_EQ(port->xcvrPresent, 0u);
    EXPECT_TRUE(service_.calls.empty());
}

}  // namespace
