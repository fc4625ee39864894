// A CPU Ethernet interface (eth0 over a driver that sends nothing): its
// record from the module's start, and EAPOL reception attached to it.
#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "eth.h"
#include "ethconf.h"
#include "ethint.h"
#include "if_table.h"
#include "mono.h"
#include "pa_fixture.h"
#include "pamacint.h"
#include "snmp_mib.h"

namespace {

constexpr uint32_t UNIT_f = 0;
constexpr uint8_t MAC_f[6] = {0x02, 0x00, 0x00, 0x00, 0x90, 0x01};

void nothing_f(ethInstanceT *) {}
void onOff_f(ethInstanceT *, uint32_t) {}
uint32_t zero_f(ethInstanceT *) { return 0; }
uint32_t refuse_f(ethInstanceT *, switchPktT *) { return 1; }
switchPktT *none_f(ethInstanceT *) { return nullptr; }
switchPktT *noFrame_f(ethInstanceT *, uint32_t *more)
{
    *more = 0;
    return nullptr;
}
void control_f(ethInstanceT *, uint32_t) {}
uint32_t address_f(ethInstanceT *, const uint8_t *) { return 0; }
uint32_t mode_f(ethInstanceT *, uint32_t mode) { return mode; }
uint32_t phyWrite_f(ethInstanceT *, uint32_t, uint32_t, uint32_t) { return 0; }
void led_f(ethInstanceT *, uint32_t, uint32_t, uint32_t, uint32_t) {}

const ethDriverOpsT OPS_f = {nothing_f, nullptr,   refuse_f,  nothing_f, none_f,    onOff_f,   zero_f,
                             noFrame_f, control_f, nothing_f, nullptr,   address_f, address_f, nothing_f,
                             mode_f,    mode_f,    nullptr,   nothing_f, nothing_f, nullptr,   nothing_f,
                             nullptr,   nullptr,   phyWrite_f, nullptr,  led_f,     nullptr,   nullptr};

ethConfigT config_f{};

}  // namespace

class paEthTest : public paTest {
protected:
    void SetUp() override
    {
        paTest::SetUp();
        config_f = ethConfigT{};
        config_f.unit = UNIT_f;
        config_f.controllerType = ETH_CTRL_M85XXT;
        config_f.linkSource = ETH_LINK_SOURCE_DRIVER;
        std::memcpy(config_f.macAddress, MAC_f, 6);
        config_f.ifRecord = ifCreate();
        config_f.driverOps = &OPS_f;
        ethconfClear();
        ethConfigTable[UNIT_f] = &config_f;
        ethConfigUnitNext = UNIT_f + 1;
        ethconfCountUnits();
        snmpMibTreeCreate();
        ethModuleInit();
        ASSERT_NE(ethInstanceGet(UNIT_f), nullptr);
        // The module starts again, now with eth0 among the interfaces.
        Release();
        paInit();
        logRecordedTake();
    }
    void TearDown() override
    {
        Release();
        for (utlTimerQueueT *queue : {&ethModule_g.addrTimers, &ethModule_g.txWatchdogs, &ethModule_g.ledTimers,
                                      &ethModule_g.linkTimers})
            utlTimerQueueStopAll(queue);
        utlTimerStop(&ethModule_g.linkMonitorTimer);
        if (ethInstanceT *eth = ethInstanceGet(UNIT_f); eth != nullptr) {
            utlQueueFreeAll(&eth->rxQueue);
            utlQueueFreeAll(&eth->txQueue);
            monoAppBufferFreeAny(eth);
        }
        ethInstanceTable[UNIT_f] = nullptr;
        ifDestroy(config_f.ifRecord);
        config_f = ethConfigT{};
        ethconfClear();
        paTest::TearDown();
    }
    static bool PaeGroupReceived()
    {
        const ethInstanceT *eth = ethInstanceGet(UNIT_f);
        return (eth->mcastFilter[0x03 >> 5] & 1u << (0x03 & 31)) != 0;
    }
};

TEST_F(paEthTest, Eth0HasARecordNumberedByItsIfIndex)
{
    const uint32_t ifIndex = config_f.ifRecord->ifIndex;
    const paPortT *port = paPortGet(ifIndex);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->isEth, 1);
    EXPECT_EQ(port->portNumber, ifIndex);
    EXPECT_NE(port->session, nullptr);
    uint32_t count = 0;
    for (const paPortT *p = paPortNext(nullptr); p != nullptr; p = paPortNext(p))
        ++count;
    EXPECT_EQ(count, 25u);
    EXPECT_TRUE(Logs().empty());
}

TEST_F(paEthTest, EapolReceptionIsAttachedAndDetachedOnEth0Only)
{
    paPortT *port = paPortGet(config_f.ifRecord->ifIndex);
    ASSERT_NE(port, nullptr);
    EXPECT_FALSE(PaeGroupReceived());
    ASSERT_EQ(paEthEapolAttach(port), 1u);
    EXPECT_NE(ethSlotExists(UNIT_f, port->ethSlot), 0u);
    EXPECT_TRUE(PaeGroupReceived());
    ASSERT_EQ(paEthEapolDetach(port), 1u);
    EXPECT_EQ(ethSlotExists(UNIT_f, port->ethSlot), 0u);
    EXPECT_FALSE(PaeGroupReceived());
    // Attached and detached again, the group address still follows.
    ASSERT_EQ(paEthEapolAttach(port), 1u);
    EXPECT_TRUE(PaeGroupReceived());
    paEthEapolDetach(port);
    EXPECT_FALSE(PaeGroupReceived());

    EXPECT_EQ(paEthEapolAttach(PortOf(1)), 0u);
    EXPECT_EQ(paEthEapolDetach(PortOf(1)), 0u);
}

// MAC-based authentication on eth0 has no VLAN: the VLAN parameters are
// refused, the timers show the fdbTimer that stands in for address
// ageing, and the configuration lines carry no VLAN setting, which would
// be refused when the file replays.
TEST_F(paEthTest, MacBasedEth0TakesNoVlanSettings)
{
    const auto run = [](const char *line) { return cmdDriverRun(line).text(16); };
    const auto shows = [](const std::string &text, const char *part) { return text.find(part) != std::string::npos; };
    const pamacPortT *port = pamacPortFind(config_f.ifRecord->ifIndex);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(shows(run("enable portauth=macbased port=eth0 securevlan=on"),
                      "SECUREVLAN is only a valid parameter for VLAN ports"));
    EXPECT_TRUE(shows(run("enable portauth=macbased port=eth0 vlanassignment=off"),
                      "VLANASSIGNMENT is only a valid parameter for VLAN ports"));
    EXPECT_EQ(port->enabled, 0u);
    EXPECT_TRUE(shows(run("enable portauth=macbased port=eth0 quietperiod=5"), "Operation successful"));
    EXPECT_EQ(port->enabled, 1u);
    EXPECT_EQ(port->vlanAssignEnabledHere, 0u);
    EXPECT_TRUE(shows(run("set portauth=macbased port=eth0 supplicantmac=00-00-0c-01-02-03 securevlan=off"),
                      "SECUREVLAN is only a valid parameter for VLAN ports"));
    EXPECT_TRUE(shows(run("set portauth=macbased port=eth0 supplicantmac=00-00-0c-01-02-03 quietperiod=9"),
                      "Operation successful"));

    const std::string timers = run("show portauth=macbased timer port=eth0");
    EXPECT_TRUE(shows(timers, "Interface: eth0    \r\n\r\n"
                              "  Supplicant             quietWhile        reAuthWhen        fdbTimer\r\n"))
        << timers;
    EXPECT_TRUE(shows(timers, "  00-00-0c-01-02-03      00000             00000             00000\r\n")) << timers;

    // PORT=ALL checks no port: eth0 may store the setting, never write it.
    EXPECT_TRUE(shows(run("set portauth=macbased port=all vlanassignment=off"), "Operation successful"));
    cmdDriverDiscard();
    paConfigWrite(16, 0);
    const std::string config = cmdDriverCollect().text(16);
    EXPECT_TRUE(shows(config, "\r\nenable portauth=macbased port=eth0 quietperiod=5\r\n"
                              "set portauth=macbased port=eth0 supplicantmac=00-00-0c-01-02-03 quietperiod=9\r\n"))
        << config;
    EXPECT_TRUE(shows(run("purge portauth=macbased port=eth0"), "Operation successful"));
}
