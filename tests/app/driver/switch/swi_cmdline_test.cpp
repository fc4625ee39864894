// The SWITCH commands through the command processor over the in-process
// switch of board 255 (two instances): the parameter rules of the store
// callback, the switch-wide settings with what the chips were told, the
// debug modes and their persistent record, and the chip displays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "stp.h"
#include "scr.h"
#include "swicmd.h"
#include "swihwf.h"
#include "swiprim.h"
#include "swiportop.h"
#include "swiportrate.h"
#include "swiportvlan.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "switch_fixture.h"
#include "switrace.h"
#include "switrunk.h"
#include "swmxint.h"
#include "sys.h"
#include "sysmod.h"

namespace {

constexpr uint16_t TELNET = 0x1F05;
constexpr uint32_t SWITCH_MIRROR_BOTH_TEST = 3;

// What the chips' setting slots were asked, one text per call.
std::vector<std::string> chips_f;
int32_t rateResult_f = 0;

int32_t ageing_f(switchInstanceT *instance, uint32_t action, uint32_t seconds, uint32_t check)
{
    if (check == 0)
        chips_f.push_back("ageing " + std::to_string(instance->index) + " " + std::to_string(action) + " " +
                          std::to_string(seconds));
    return 0;
}
int32_t rate_f(switchInstanceT *instance, const uint32_t *pair, uint32_t bc, uint32_t multicast, uint32_t dlf, uint32_t)
{
    // The chips keep a broadcast limit on the ports of the pair.
    for (uint32_t k = 0; pair != nullptr && k < 32; ++k) {
        if ((pair[1] & 1u << k) != 0)
            switchPortGet(instance->absPort[k])->bcscRateLimit = bc;
    }
    chips_f.push_back("rate " + std::to_string(instance->index) + " " + std::to_string(static_cast<int32_t>(multicast)) +
                      " " + std::to_string(static_cast<int32_t>(dlf)));
    return rateResult_f;
}
int32_t hash_f(switchInstanceT *instance, uint32_t operation, uint32_t mode)
{
    chips_f.push_back("hash " + std::to_string(instance->index) + " " + std::to_string(operation) + " " +
                      std::to_string(mode));
    (mode == 2 ? instance->hashL3Disabled : instance->hashL4Disabled) = operation;
    return 0;
}
// The chips take a port out of service and back as asked; the calls, "display enable".
std::vector<std::string> operations_f;
int32_t operation_f(switchInstanceT *, switchPortT *port, uint32_t enable)
{
    port->enabled = static_cast<uint8_t>(enable != 0 ? 1 : 0);
    operations_f.push_back(std::to_string(port->displayNum) + " " + std::to_string(enable));
    return 0;
}
int32_t learning_f(switchInstanceT *instance, uint32_t enable)
{
    chips_f.push_back("learn " + std::to_string(instance->index) + " " + std::to_string(enable));
    return 0;
}
int32_t etherType_f(switchInstanceT *instance, uint32_t type)
{
    chips_f.push_back("tpid " + std::to_string(instance->index) + " " + std::to_string(type));
    return 0;
}
int32_t bist_f(switchInstanceT *instance, uint32_t full)
{
    chips_f.push_back("bist " + std::to_string(instance->index) + " " + std::to_string(full));
    return 0;
}

class SwitchCmdLine : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        // The instances' own tables: the driver's stays as the next test expects it.
        for (switchInstanceT *instance : switchInstTable_g) {
            if (instance == nullptr)
                continue;
            instance->rtn.macAgeingTimerSet = ageing_f;
            instance->rtn.bcscRateLimitsSetAll = rate_f;
            instance->rtn.deviceSetHashMode = hash_f;
            instance->rtn.macLearningSet = learning_f;
            instance->rtn.vlanSetEtherType = etherType_f;
            instance->rtn.deviceActivateBist = bist_f;
            instance->rtn.portSetOperation = operation_f;
        }
        chips_f.clear();
        rateResult_f = 0;
    }
    void TearDown() override
    {
        // Static entries count switch-wide: none outlives the test.
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0)
            switchStaticMacDeleteByMac(port, nullptr);
        // So are the ports the administrator took out of VLANs.
        for (uint32_t vid = 0; vid < SWITCH_VID_COUNT; ++vid)
            switchPortMapClear(switchVlanUserDisabledMapGet(vid));
        switchFixture::TearDown();
    }
    static std::string Run(const std::string &line, uint16_t handle = 16)
    {
        cmdDriverLineT how;
        how.handle = handle;
        return cmdDriverRun(line, how).text(handle);
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    // Sequences 1 and 2 of the module's configuration, as CREATE CONFIG writes them.
    static std::string Config()
    {
        cmdDriverDiscard();
        switchConfigWrite(16, 1);
        switchConfigWrite(16, 2);
        return cmdDriverCollect().text(16);
    }
};

struct lineT {
    const char *line;
    const char *text;       // part of what it prints
    const char *notText;    // nullptr, or a part it must not print
};

TEST_F(SwitchCmdLine, TheStoreCallbackRefusesBadValuesBeforeAnyHandlerRuns)
{
    const std::string longName(129, 'r');
    const lineT cases[] = {
        {"set switch ageingtimer=200 ageingtimer=300", "Parameter AGEINGTIMER was incorrectly entered twice",
         "Operation successful"},
        {"show switch fdb vlan=4095", "Parameter VLAN, value too high; maximum is 4094", nullptr},
        {"show switch fdb vlan=nosuch", "The VLAN specified does not exist", nullptr},
        // ALL is taken as it is; the display then refuses it.
        {"show switch fdb vlan=all", "Cannot specify ALL for parameter VLAN", "does not exist"},
        {"show switch fdb address=00:11:22:33:44:55", "Parameter ADDRESS had an invalid separator in it \"colon\"",
         nullptr},
        {"set switch nestedtpid=188a8", "The NESTEDTPID parameter requires a 2 bytes hexadecimal number", nullptr},
        {"set switch nestedtpid=0x88g8", "Parameter NESTEDTPID, invalid HEX integer", nullptr},
    };
    for (const lineT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
        if (c.notText != nullptr) {
            EXPECT_FALSE(Has(text, c.notText)) << c.line << "\n" << text;
        }
    }
    EXPECT_TRUE(Has(Run("set switch register=" + longName + " value=1 instance=0"), "Parameter REGISTER, too long"));
    EXPECT_TRUE(chips_f.empty());
    EXPECT_EQ(switchSettings_g.ageingTime, 300u);
    EXPECT_FALSE(Has(Run("show switch fdb address=00-11-22-33-44-55"), "ADDRESS"));

    // A trunk name of 16 characters is one too long.
    cmdContextT context{};
    context.handle = 16;
    switchCmdParamsBegin(&context, nullptr);
    const utlCmdParamT trunk{"\002TRUNK", 1, 0, 2, SWITCH_P_TRUNK, 0, {}, 0, 0, nullptr, nullptr};
    const std::string sixteen(16, 't');
    cmdDriverDiscard();
    EXPECT_EQ(switchCmdParamStore(&context, &trunk, 1, sixteen.data(), 16, 0), 0);
    EXPECT_TRUE(Has(cmdDriverCollect().text(16), "Parameter TRUNK, too long"));
    EXPECT_EQ(switchCmdParamStore(&context, &trunk, 1, sixteen.data(), 15, 0), 1);
    EXPECT_STREQ(switchCmd_g.trunk, std::string(15, 't').c_str());
}

TEST_F(SwitchCmdLine, AgeingIsRoundedBeforeTheChipsGetItAndNeverSwitchedOnByANewTime)
{
    std::string text = Run("set switch ageingtimer=300");
    EXPECT_TRUE(Has(text, "Ageing timer unchanged")) << text;
    EXPECT_TRUE(Has(text, "Operation successful")) << text;
    EXPECT_TRUE(chips_f.empty());

    text = Run("disable switch ageingtimer");
    EXPECT_TRUE(Has(text, "Operation successful")) << text;
    chips_f.clear();
    // The chips get the stored time, with the action that leaves ageing off.
    text = Run("set switch ageingtimer=305");
    EXPECT_TRUE(Has(text, "Parameter AGEINGTIMER, value has been rounded to 300")) << text;
    EXPECT_EQ(chips_f, (std::vector<std::string>{"ageing 0 3 300", "ageing 1 3 300"}));
    EXPECT_EQ(switchSettings_g.ageingTime, 300u);
    EXPECT_TRUE(Has(Run("disable switch ageingtimer"), "AGEING TIMER already disabled"));
    EXPECT_TRUE(Has(Run("enable switch ageingtimer"), "Operation successful"));
    EXPECT_TRUE(Has(Run("enable switch ageingtimer"), "AGEING TIMER already enabled"));
}

TEST_F(SwitchCmdLine, SwitchWideSettingsTellTheChipsAndRefuseWhatIsAlreadySo)
{
    const lineT already[] = {
        {"enable switch learning", "LEARNING already enabled", "Operation successful"},
        {"disable switch stpforward", "STP BPDU Forwarding already disabled", "Operation successful"},
        {"set switch jumbo=off", "JUMBO already disabled", "Operation successful"},
        {"set switch nestedtpid=8100", "NESTEDTPID is already set to that value", "Operation successful"},
    };
    for (const lineT &c : already) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
        EXPECT_FALSE(Has(text, c.notText)) << c.line << "\n" << text;
    }
    EXPECT_TRUE(chips_f.empty());

    // A running spanning tree forbids forwarding its BPDUs, and names itself.
    stpDefaultInstance_g->status = STP_STATUS_ENABLED;
    EXPECT_TRUE(Has(Run("enable switch stpforward"), "BPDU Forwarding not allowed - default STP is enabled"));
    EXPECT_EQ(switchSettings_g.stpForwarding, 0u);
    stpDefaultInstance_g->status = STP_STATUS_DISABLED;
    EXPECT_TRUE(Has(Run("enable switch stpforward"), "Operation successful"));
    EXPECT_TRUE(Has(Run("enable switch stpforward"), "STP BPDU Forwarding already enabled"));
    EXPECT_TRUE(Has(Run("set switch jumbo=on"), "Operation successful"));
    EXPECT_TRUE(Has(Run("set switch jumbo=on"), "JUMBO already enabled"));
    EXPECT_TRUE(Has(Run("disable switch learning"), "Operation successful"));
    EXPECT_TRUE(Has(Run("set switch nestedtpid=0x88a8"), "Operation successful"));
    EXPECT_EQ(switchSettings_g.tpid, 0x88a8);
    EXPECT_EQ(chips_f, (std::vector<std::string>{"learn 0 0", "learn 1 0", "tpid 0 34984", "tpid 1 34984"}));

    chips_f.clear();
    std::string text = Run("set switch dlflimit=150");
    EXPECT_TRUE(Has(text, "Parameter DLFLIMIT, value has been rounded to 200")) << text;
    EXPECT_LT(text.find("rounded"), text.find("Operation successful")) << text;
    EXPECT_EQ(chips_f, (std::vector<std::string>{"rate 0 -1 200", "rate 1 -1 200"}));

    chips_f.clear();
    text = Run("disable switch hash=l2,l3");
    EXPECT_TRUE(Has(text, "Disabling L2 Hashing is unavailable on this product")) << text;
    EXPECT_TRUE(chips_f.empty());
    EXPECT_TRUE(Has(Run("disable switch hash=l3"), "Operation successful"));
    EXPECT_EQ(chips_f, (std::vector<std::string>{"hash 0 1 2", "hash 1 1 2"}));

    Run("set switch hwlearndelay=off");
    EXPECT_EQ(switchHwLearnDelay_g, 0xFFFFFFFFu);
    Run("set switch hwlearndelay=10");
    EXPECT_EQ(switchHwLearnDelay_g, 10000u);
    Run("set switch cputxpriorityoverride=5");
    EXPECT_EQ(switchSettings_g.cpuTxPriorityGiven, 1u);
    EXPECT_EQ(switchSettings_g.cpuTxPriority, 5);
    Run("set switch cputxpriorityoverride=none");
    EXPECT_EQ(switchSettings_g.cpuTxPriorityGiven, 0u);
    EXPECT_EQ(switchSettings_g.cpuTxPriority, -1);
}

TEST_F(SwitchCmdLine, AFailedMulticastLimitIsAFailure)
{
    rateResult_f = -200;
    const std::string text = Run("enable switch mclimiting");
    EXPECT_TRUE(Has(text, "Switch operation failed")) << text;
    EXPECT_FALSE(Has(text, "Operation successful")) << text;
    rateResult_f = 0;
    EXPECT_TRUE(Has(Run("enable switch mclimiting"), "Operation successful"));
    EXPECT_EQ(switchInstTable_g[0]->rateLimitByte, 1);
}

TEST_F(SwitchCmdLine, TheRouteQueueAllocationIsBoundByTheMemorySize)
{
    sysMemorySizeSet(128);
    swmxIp4RouteDeferMaxSet(200000);
    swmxIp4RouteDeferDefaultSet(200000);
    const std::string text = Run("set switch hwrouteupdate=200001");
    EXPECT_TRUE(Has(text, "Parameter HWROUTEUPDATE, value too high; maximum is 200000")) << text;
    EXPECT_TRUE(Has(text, "\r\nFor this memory size (128MB), the maximum hardware route update queue\r\n"
                          "allocation is 200000 entries.  The default hardware route update queue\r\n"
                          "allocation is 200000 entries.\r\n"))
        << text;
    EXPECT_TRUE(Has(Run("set switch hwrouteupdate=5000"), "Operation successful"));
    EXPECT_EQ(swmxIp4RouteDeferQueue_f.allocation, 5000u);
    sysMemorySizeSet(0);
}

TEST_F(SwitchCmdLine, InstanceParametersOfATwoInstanceUnit)
{
    const lineT cases[] = {
        {"enable switch bist", "A switch chip number must be specified on the INSTANCE parameter", nullptr},
        {"enable switch bist instance=3", "The INSTANCE specified does not exist", nullptr},
        {"set switch register value=1", "Parameter REGISTER was required in the command line but not given",
         nullptr},
        {"set switch register=x", "Parameter REGVALUE was required in the command line but not given", nullptr},
        {"set switch register=x value=1", "Parameter INSTANCE was required in the command line but not given",
         nullptr},
        {"show switch register", "Parameter INSTANCE was required in the command line but not given", nullptr},
        {"show switch counter instance=2", "The INSTANCE specified does not exist", nullptr},
        // Index 4 would be the first dormant instance.
        {"show switch table=vlan instance=4", "The INSTANCE specified does not exist", nullptr},
        {"show switch table=vlan instance=5", "The INSTANCE specified does not exist", nullptr},
    };
    for (const lineT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
    }
    EXPECT_TRUE(chips_f.empty());
    Run("enable switch bist instance=1 full");
    EXPECT_EQ(chips_f, (std::vector<std::string>{"bist 1 1"}));
    EXPECT_EQ(Run("show switch bist"), "");
}

TEST_F(SwitchCmdLine, DebugModesShowAndArePersistentOnlyFromTheConsole)
{
    const std::string heading = "\r\n Enabled Switch Debug Modes                                   Output  Timeout\r\n" +
                                std::string(80, '-') + "\r\n";
    EXPECT_EQ(Run("show switch debug"), heading + " None\r\n" + std::string(80, '-') + "\r\n");

    EXPECT_TRUE(Has(Run("enable switch debug=dma"), "Operation successful"));
    Run("enable switch debug=qos");
    EXPECT_EQ(Run("show switch debug"),
              heading + " DMA, QOS" + std::string(53, ' ') + "16      None\r\n" + std::string(80, '-') + "\r\n");

    Run("enable switch debug=all persistent", TELNET);
    EXPECT_EQ(switchInstTable_g[0]->debugFlags & 6655u, 6655u);
    EXPECT_EQ(switchBootWordGet(&switchBootOptions_g, SWITCH_BOOT_PERSISTENT), 0u);
    Run("enable switch debug=all persistent");
    EXPECT_EQ(switchBootWordGet(&switchBootOptions_g, SWITCH_BOOT_PERSISTENT), 1u);
    EXPECT_EQ(switchBootWordGet(&switchBootOptions_g, SWITCH_BOOT_DEBUG_SETTINGS) & 6655u, 6655u);
    Run("disable switch debug=all persistent");
    EXPECT_EQ(switchBootWordGet(&switchBootOptions_g, SWITCH_BOOT_PERSISTENT), 0u);
    EXPECT_EQ(switchInstTable_g[0]->debugFlags & 6655u, 0u);
    switchDebugDisableAll();
}

TEST_F(SwitchCmdLine, AddSwitchFilterRefusesInOrderAndKeepsOneEntryPerAddressAndVlan)
{
    Run("create vlan=v10 vid=10");
    Run("add vlan=10 port=6 frame=tagged");
    Run("delete vlan=1 port=6");
    Run("set switch mirror=4");
    // Port 5 full: 320 entries.
    const absPortNumT five = switchPortGetAbsPortNum(5);
    for (uint32_t i = 0; i < SWITCH_STATIC_LIST_MAX; ++i) {
        const uint8_t mac[6] = {0x06, 0, 0, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
        ASSERT_EQ(switchStaticMacAdd(i, mac, 1, five, SWITCH_STATIC_FORWARD, 0, 1, 1), 1u);
    }
    const lineT cases[] = {
        {"add switch filter", "Parameter DESTADDRESS was required", nullptr},
        {"add switch filter dest=02-00-00-00-01-01", "Parameter PORT was required", nullptr},
        {"add switch filter dest=02-00-00-00-01-01 po=1", "Parameter ACTION was required", nullptr},
        {"add switch filter dest=02-00-00-00-01-01 po=4 ac=forward", "No change, this port is currently the mirror port",
         nullptr},
        {"add switch filter dest=ff-ff-ff-ff-ff-ff po=5 ac=forward vlan=all",
         "The Permanent Database contains the maximum number of filter entries", nullptr},
        {"add switch filter ent=1 dest=02-00-00-00-01-01 po=1 ac=forward", "The filter entry specified does not exist",
         nullptr},
        {"add switch filter dest=ff-ff-ff-ff-ff-ff po=1 ac=forward", "Broadcast MAC addresses are not allowed", nullptr},
        {"add switch filter dest=01-00-5e-00-00-01 po=1 ac=forward", "Multicast MAC addresses are not allowed", nullptr},
        {"add switch filter dest=00-11-22-33-44-55 po=1 ac=forward",
         "Parameter DESTADDRESS cannot have the same value as the MAC address of this device", nullptr},
        {"add switch filter dest=02-00-00-00-01-01 po=1 ac=forward vlan=all", "Cannot specify ALL for parameter VLAN",
         nullptr},
        {"add switch filter dest=02-00-00-00-01-01 po=1 ac=forward vlan=10",
         "The port specified does not belong to the VLAN specified", nullptr},
        {"add switch filter dest=02-00-00-00-01-01 po=6 ac=forward",
         "Port 6 does not belong to any VLAN as an untagged port", nullptr},
        // The same address and VLAN as one of port 5's entries.
        {"add switch filter dest=06-00-00-00-00-07 po=1 ac=discard",
         "A filter entry already exists for the VID and MAC address", nullptr},
    };
    for (const lineT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
        EXPECT_FALSE(Has(text, "Operation successful")) << c.line << "\n" << text;
    }
    const switchPortT *one = switchPortGet(switchPortGetAbsPortNum(1));
    EXPECT_EQ(one->staticListCount, 0u);
    // The entry count itself appends; another VLAN takes the same address.
    EXPECT_TRUE(Has(Run("add switch filter ent=0 dest=02-00-00-00-01-01 po=1 ac=forward"), "Operation successful"));
    EXPECT_TRUE(Has(Run("add switch filter dest=06-00-00-00-00-07 po=6 vlan=10 ac=discard learn"),
                    "Operation successful"));
    EXPECT_TRUE(Has(Run("add switch filter dest=02-00-00-00-02-02 po=1 ac=discard"), "Operation successful"));
    EXPECT_EQ(one->staticListCount, 2u);
    EXPECT_EQ(one->staticList->next->kind, SWITCH_STATIC_DISCARD);

    EXPECT_TRUE(Has(Run("delete switch filter entry=0-2 po=1"), "Filter entry 2 does not exist"));
    EXPECT_TRUE(Has(Run("delete switch filter entry=320 po=1"), "The filter entry specified does not exist"));
    EXPECT_EQ(one->staticListCount, 2u);
    EXPECT_TRUE(Has(Run("delete switch filter entry=0 po=1"), "Operation successful"));
    ASSERT_EQ(one->staticListCount, 1u);
    EXPECT_EQ(one->staticList->index, 0u);
    EXPECT_EQ(one->staticList->mac[5], 0x02);
}

TEST_F(SwitchCmdLine, ShowSwitchFilterCentresTheVlanAndNamesAVlanThatIsGoneByItsVid)
{
    const std::string rule = std::string(75, '-') + "\r\n";
    const std::string heading = "\r\n Switch Filters\r\n" + rule + " Entry " + std::string(10, ' ') + "VLAN" +
                                std::string(10, ' ') + " Destination Address   Port  Action  Source\r\n" + rule;
    EXPECT_EQ(Run("show switch filter"), heading + " No filter entries\r\n" + rule);
    Run("create vlan=v10 vid=10");
    Run("add vlan=10 port=2");
    Run("add switch filter dest=02-00-00-00-00-01 po=1 ac=forward");
    Run("add switch filter dest=02-00-00-00-00-02 po=2 ac=discard");
    std::string text = Run("show switch filter");
    // "default (1)" is 11 characters: 6 blanks before, 7 after.
    EXPECT_TRUE(Has(text, "     0   " + std::string(6, ' ') + "default (1)" + std::string(7, ' ') + " 02-00-00-00-00-01     1     Forward Static\r\n\r\n"))
        << text;
    EXPECT_EQ(Run("show switch filter action=forward vlan=10"), heading + " No matching filter entries found\r\n" + rule);
    // The VLAN record goes while an entry of it is still there: the entry
    // shows the VID alone.
    vlanRecordT *vlan = vlanGetVlanPt(10);
    ASSERT_NE(vlan, nullptr);
    const vlanKeyT key = vlanKeyOf(vlan);
    vlanListFindRemove(&key);
    vlanDestroy(vlan);
    text = Run("show switch filter po=2");
    EXPECT_TRUE(Has(text, "   " + std::string(10, ' ') + "(10)" + std::string(10, ' ') + " 02-00-00-00-00-02     2     Discard Static"))
        << text;
}

TEST_F(SwitchCmdLine, TheMirrorPortMustBeAPlainPort)
{
    switchPortT *one = switchPortGet(switchPortGetAbsPortNum(1));
    switchPortT *five = switchPortGet(switchPortGetAbsPortNum(5));
    one->mirroring = SWITCH_MIRROR_BOTH_TEST;
    EXPECT_TRUE(Has(Run("set switch mirror=1"), "The MIRROR parameter for port 1 is not set to NONE"));
    std::string text = Run("enable switch mirror");
    EXPECT_TRUE(Has(text, "No mirror port has been set for ports 1")) << text;
    EXPECT_TRUE(Has(Run("set switch mirror=4"), "Operation successful"));
    EXPECT_EQ(switchInstTable_g[0]->mirrorPort, switchPortGetAbsPortNum(4));
    EXPECT_TRUE(Has(Run("set switch mirror=4"), "No change, this port is currently the mirror port"));
    five->learnLimit = 3;
    EXPECT_TRUE(Has(Run("set switch mirror=5"), "The requested mirror port has a learn limit set."));
    five->learnLimit = 0;
    Run("add switch filter dest=02-00-00-00-00-01 po=2 ac=forward");
    EXPECT_TRUE(Has(Run("set switch mirror=2"), "The requested mirror port has a filter set."));
    for (const uint32_t display : {6u, 7u, 8u})
        switchPortGet(switchPortGetAbsPortNum(display))->mirroring = SWITCH_MIRROR_BOTH_TEST;
    text = Run("enable switch mirror");
    EXPECT_TRUE(Has(text, "For optimal performance, mirror three ports or less")) << text;
    EXPECT_EQ(switchInstTable_g[0]->mirrorEnabled, 1u);
    EXPECT_TRUE(Has(Run("set switch mirror=none"), "Operation successful"));
    EXPECT_TRUE(Has(Run("set switch mirror=none"), "Operation successful"));
    EXPECT_EQ(switchInstTable_g[0]->mirrorPort, 255u);
    for (const uint32_t display : {1u, 6u, 7u, 8u})
        switchPortGet(switchPortGetAbsPortNum(display))->mirroring = 0;
}

TEST_F(SwitchCmdLine, SetSwitchPortChecksTheWholeListBeforeAnyPortChanges)
{
    Run("create vlan=v10 vid=10");
    Run("add vlan=10 port=6 frame=tagged");
    Run("delete vlan=1 port=6");
    Run("set switch mirror=4");
    const lineT cases[] = {
        {"set switch port=1", "Additional parameter(s) required for this command", nullptr},
        // The thrash action starts as LEARNDISABLE.
        {"set switch port=1-2 thrashtimeout=none description=x",
         "The THRASHTIMEOUT parameter cannot be set to NONE while THRASHACTION is LEARNDISABLE", nullptr},
        {"set switch port=5-6 acceptable=all description=x", "Port 6 does not belong to any VLAN as an untagged port",
         nullptr},
        {"set switch port=3-4 mirror=both description=x", "Port 4 is the mirror port. Cannot set mirroring on it",
         nullptr},
        {"set switch port=7-15 mirror=rx description=x",
         "A maximum of 8 egress ports and/or 8 ingress ports can be\r\nmirrored", nullptr},
        {"enable switch port=1 egressqueue=8", "Parameter EGRESSQUEUE, value too high; maximum is 7", nullptr},
        {"disable switch port=1 flow=pause link=disable", "Cannot use Flow and Link parameters together", nullptr},
        {"activate switch port=1 lock", "Port Security off: LEARN parameter has not been set on port 1", nullptr},
    };
    for (const lineT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
        EXPECT_FALSE(Has(text, "Operation successful")) << c.line << "\n" << text;
    }
    for (const uint32_t display : {1u, 2u, 3u, 5u})
        EXPECT_STREQ(switchPortGet(switchPortGetAbsPortNum(display))->description, "") << display;
    EXPECT_EQ(switchPortGet(switchPortGetAbsPortNum(3))->mirroring, 0u);

    EXPECT_TRUE(Has(Run("set switch port=1 description=\"to the core\" learn=4 intrusionaction=trap"),
                    "Operation successful"));
    const switchPortT *one = switchPortGet(switchPortGetAbsPortNum(1));
    EXPECT_STREQ(one->description, "to the core");
    EXPECT_EQ(one->learnLimit, 4u);
    EXPECT_EQ(one->intrusionAction, 2u);
    EXPECT_TRUE(Has(Run("activate switch port=1 lock"), "Operation successful"));
    EXPECT_EQ(one->learnLocked, 1);
    // Outside the boards that allow it everywhere, LINK=DISABLE needs a fixed copper port.
    const uint32_t board = switchInstBoardType_g[0];
    switchInstBoardType_g[0] = 100;
    switchPortT *nine = switchPortGet(switchPortGetAbsPortNum(9));
    nine->modulePort = 1;
    EXPECT_TRUE(Has(Run("disable switch port=9 link=disable"),
                    "The parameter LINK=disable can only be used on fixed ports"));
    nine->modulePort = 0;
    nine->gbicPort = 1;
    EXPECT_TRUE(Has(Run("disable switch port=9 link=disable"),
                    "The LINK parameter can only be used with copper non-uplink ports"));
    EXPECT_EQ(nine->linkMode, SWITCH_LINK_MODE_ENABLE);
    nine->gbicPort = 0;
    switchInstBoardType_g[0] = board;
    EXPECT_TRUE(Has(Run("reset switch port=1 counter"), "Operation successful"));
    EXPECT_TRUE(Has(Run("reset switch"), "Operation successful"));
}

// The multicast mode and the egress limit are settings of their own; a
// rounded egress limit is reported and the broadcast limit after it is
// still set.
TEST_F(SwitchCmdLine, MulticastModeAndEgressLimitAreSetAndARoundedLimitStopsNothingAfterIt)
{
    EXPECT_TRUE(Has(Run("set switch port=1"), "Additional parameter(s) required for this command"));
    const switchPortT *one = switchPortGet(switchPortGetAbsPortNum(1));
    EXPECT_EQ(switchPortMulticastModeGet(one), SWITCH_MULTICAST_MODE_B);
    EXPECT_TRUE(Has(Run("set switch port=1 multicastmode=a"), "Operation successful"));
    EXPECT_EQ(switchPortMulticastModeGet(one), SWITCH_MULTICAST_MODE_A);

    // Without an egress shaper only "no limit" is taken.
    switchPortT *two = switchPortGet(switchPortGetAbsPortNum(2));
    std::string text = Run("set switch port=2 egresslimit=1000 bclimit=150");
    EXPECT_TRUE(Has(text, "Switch operation failed")) << text;
    EXPECT_EQ(two->egressRateLimit, 0u);
    EXPECT_TRUE(Has(Run("set switch port=2 egresslimit=none"), "Operation successful"));

    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance != nullptr)
            instance->egressLimitSupported = 1;
    }
    text = Run("set switch port=2 egresslimit=1000 bclimit=150");
    EXPECT_TRUE(Has(text, "Parameter EGRESSLIMIT, value has been rounded to 960")) << text;
    EXPECT_TRUE(Has(text, "Parameter BCLIMIT, value has been rounded to 200")) << text;
    EXPECT_TRUE(Has(text, "Operation successful")) << text;
    EXPECT_EQ(two->egressRateLimit, 960u);
    EXPECT_EQ(two->bcscRateLimit, 200u);
    text = Run("set switch port=2 egresslimit=960");
    EXPECT_FALSE(Has(text, "rounded")) << text;
    const std::string config = Config();
    EXPECT_TRUE(Has(config, "\r\nset switch port=1 multicastmode=A\r\n")) << config;
    EXPECT_TRUE(Has(config, "\r\nset switch port=2 egresslimit=960\r\nset switch port=2 bclimit=200\r\n"))
        << config;
    EXPECT_TRUE(Has(Run("set switch port=2 egresslimit=default multicastmode=b"), "Operation successful"));
    EXPECT_EQ(two->egressRateLimit, 0u);
    Run("set switch port=1 multicastmode=b");
    EXPECT_FALSE(Has(Config(), "multicastmode")) << Config();
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance != nullptr)
            instance->egressLimitSupported = 0;
    }
}

TEST_F(SwitchCmdLine, ForcedSpeedsTurnAutomaticMdiOffAndAutonegotiationAtASpeedIsReported)
{
    // A copper port with automatic MDI/MDI-X on.
    switchPortT *one = switchPortGet(switchPortGetAbsPortNum(1));
    one->capability |= 0x1000000;
    one->siModeReq |= 0x800;
    std::string text = Run("set switch port=1 speed=100mfull");
    EXPECT_TRUE(Has(text, "Auto MDI/MDI-X is disabled by default when a port is set to a\r\n"
                          "fixed mode. The port polarity defaults to MDI-X"))
        << text;
    EXPECT_LT(text.find("Auto MDI"), text.find("Operation successful")) << text;
    EXPECT_EQ(one->siModeReq & 0x800, 0u);
    EXPECT_EQ(one->cfgSpeed, 2u);
    EXPECT_EQ(one->cfgDuplex, 2u);
    EXPECT_EQ(one->autoneg, 0u);
    EXPECT_TRUE(Has(Run("activate switch port=1 autonegotiate"), "Autonegotiation has not been configured on port 1"));

    text = Run("set switch port=1-4 speed=100mauto");
    EXPECT_TRUE(Has(text, "Specified ports have been configured to use autonegotiation at the specified speed"))
        << text;
    EXPECT_EQ(one->autonegAtSpeed, 1u);
    EXPECT_TRUE(Has(Run("activate switch port=1 autonegotiate"), "Operation successful"));

    // FLOW decides: automatic MDI/MDI-X stays as it is.
    const uint32_t mode = one->siModeReq & 0x800;
    text = Run("enable switch port=1 flow=pause automdi");
    EXPECT_TRUE(Has(text, "Operation successful")) << text;
    EXPECT_EQ(one->flowControl & 2u, 2u);
    EXPECT_EQ(one->siModeReq & 0x800, mode);
}

// A boot script disables ports before it sets their speeds: a new speed
// leaves a disabled port out of service, its link as LINK said.
TEST_F(SwitchCmdLine, ANewSpeedLeavesADisabledPortOutOfService)
{
    ASSERT_TRUE(Has(Run("disable switch port=9 link=disable"), "Operation successful"));
    switchPortT *nine = switchPortGet(switchPortGetAbsPortNum(9));
    EXPECT_EQ(nine->enabled, 0u);
    operations_f.clear();
    EXPECT_TRUE(Has(Run("set switch port=9 speed=100mfull"), "Operation successful"));
    EXPECT_EQ(operations_f, (std::vector<std::string>{"9 0"}));
    EXPECT_EQ(nine->enabled, 0u);
    operations_f.clear();
    EXPECT_TRUE(Has(Run("set switch port=10 speed=100mfull"), "Operation successful"));
    EXPECT_TRUE(operations_f.empty());
    Run("enable switch port=9");
}

TEST_F(SwitchCmdLine, BootScriptLinesNamingPortsNotThereAreKeptAndWrittenBack)
{
    cmdDriverLineT script;
    script.fromScript = true;
    scrBootConfigActive_g = 1;
    cmdDriverRun("set switch port=25 speed=100mfull", script);
    cmdDriverRun("add switch filter dest=02-00-00-00-00-09 po=30 ac=forward", script);
    // Another stack member's ports are passed over without a word.
    sysHostIdSet(1);
    cmdContextT context{};
    context.handle = 16;
    cmdDriverDiscard();
    uint32_t list[] = {0x2001, 0x2005};
    EXPECT_EQ(switchCmdProcessPortNumList(&context, list, 2, 1, nullptr), 0u);
    EXPECT_EQ(cmdDriverCollect().text(16), "");
    sysHostIdSet(0);
    scrBootConfigActive_g = 0;
    EXPECT_EQ(Config(), "\r\n# SWITCH (pre-VLAN) configuration\r\n"
                        "\r\n# SWITCH (pre-VLAN) swapped out configuration\r\n"
                        "\r\nset switch port=25 speed=100mfull\r\n"
                        "\r\n# SWITCH (post-VLAN) configuration\r\n"
                        "\r\n# SWITCH (post-VLAN) swapped out configuration\r\n"
                        "\r\nadd switch filter dest=02-00-00-00-00-09 port=30 ac=forward\r\n");
    switchFailedPortCmdClear();
}

TEST_F(SwitchCmdLine, TrunkCommandsRefuseWhatTheChecksForbidAndLeaveNoRecordBehind)
{
    const std::string rule = std::string(75, '-') + "\r\n";
    EXPECT_EQ(Run("show switch trunk"),
              "\r\n Switch Trunk Groups\r\n" + rule + " No trunk groups configured\r\n" + rule);
    Run("set switch mirror=4");
    const lineT cases[] = {
        {"create switch trunk=lacp1", "Trunk names beginning with lacp are reserved", nullptr},
        {"create switch trunk=LACPx", "Trunk names beginning with lacp are reserved", nullptr},
        {"create switch trunk=t1 thrashtimeout=none",
         "The THRASHTIMEOUT parameter cannot be set to NONE while THRASHACTION is LEARNDISABLE", nullptr},
        {"create switch trunk=abcdefghijklmnop", "Parameter TRUNK, too long", nullptr},
        // The mirror port cannot join: the new record goes again.
        {"create switch trunk=t2 port=4", "The mirror port (port 4) cannot be added to a trunk group", nullptr},
        {"set switch trunk=t2 speed=100m", "The TRUNK specified does not exist", nullptr},
    };
    for (const lineT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
        EXPECT_FALSE(Has(text, "Operation successful")) << c.line << "\n" << text;
    }
    EXPECT_EQ(switchTrunkFindByName("t2"), nullptr);
    EXPECT_TRUE(Has(Run("create switch trunk=t1 thrashtimeout=none thrashaction=portdisable"), "Operation successful"));
    EXPECT_TRUE(Has(Run("create switch trunk=t1"), "The TRUNK specified already exists"));
    EXPECT_TRUE(Has(Run("destroy switch trunk=t1"), "Operation successful"));

    EXPECT_TRUE(Has(Run("create switch trunk=t1 port=5-6"), "Operation successful"));
    std::string text = Run("show switch trunk");
    EXPECT_TRUE(Has(text, " Trunk group name " + std::string(22, '.') + " t1\r\n")) << text;
    EXPECT_TRUE(Has(text, "   Ports " + std::string(31, '.') + " 5-6\r\n")) << text;
    const lineT members[] = {
        {"set switch trunk=t1", "Additional parameter(s) required for this command", nullptr},
        {"add switch trunk=t1", "Parameter PORT was required in the command line but not given", nullptr},
        {"delete switch trunk=t1 port=3", "Port 3 does not belong to the trunk group specified", nullptr},
        {"destroy switch trunk=t1", "A trunk group must be empty of ports before it can be destroyed", nullptr},
    };
    for (const lineT &c : members) {
        text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
    }
    EXPECT_TRUE(Has(Run("delete switch trunk=t1 port=all"), "Operation successful"));
    EXPECT_TRUE(Has(Run("destroy switch trunk=t1"), "Operation successful"));

    // Board 255 holds twelve trunk groups.
    for (uint32_t n = 0; n < switchTrunkMaxGroupsGet(); ++n)
        EXPECT_TRUE(Has(Run("create switch trunk=g" + std::to_string(n)), "Operation successful")) << n;
    EXPECT_TRUE(Has(Run("create switch trunk=extra"), "Creating the TRUNK would exceed the maximum number allowed"));
    for (uint32_t n = 0; n < switchTrunkMaxGroupsGet(); ++n)
        Run("destroy switch trunk=g" + std::to_string(n));
    EXPECT_EQ(switchTrunkFindByName("g0"), nullptr);

    // A trunk of link aggregation's is not the commands' to change.
    switchTrunkT *lacp = nullptr;
    switchTrunkCreate("lacp9", 0, 3, 1, 1, &lacp, 16);
    ASSERT_NE(lacp, nullptr);
    switchTrunkListAdd(lacp);
    EXPECT_TRUE(Has(Run("set switch trunk=lacp9 speed=100m"), "LACP trunks cannot be directly modified"));
    EXPECT_TRUE(Has(Run("destroy switch trunk=lacp9"), "LACP trunks cannot be directly modified"));
    switchTrunkListRemove("lacp9");
    switchTrunkDestroy(lacp);
}

// Lines given on output handle 15 fill the trunk of that name as it is;
// there is no trunk to make there. A whole trunk taken out of a VLAN and
// back is reported once for the trunk.
TEST_F(SwitchCmdLine, HandleFifteenFillsAnExistingTrunkAndATrunkLeavesAVlanAsOne)
{
    constexpr uint16_t REUSE = 15;
    // What handle 15 prints goes to no terminal: the records tell.
    Run("create switch trunk=t3 port=13-14", REUSE);
    EXPECT_EQ(switchTrunkFindByName("t3"), nullptr);
    ASSERT_TRUE(Has(Run("create switch trunk=t3 speed=100m"), "Operation successful"));
    Run("create switch trunk=t3 port=13-14", REUSE);
    switchTrunkT *trunk = switchTrunkFindByName("t3");
    ASSERT_NE(trunk, nullptr);
    EXPECT_EQ(trunk->numPorts, 2u);
    EXPECT_EQ(trunk->speed, 2u);
    EXPECT_TRUE(Has(Run("show switch trunk"), "   Ports " + std::string(31, '.') + " 13-14\r\n"));
    // A refused port list leaves the trunk that was there.
    Run("set switch mirror=4");
    Run("create switch trunk=t3 port=4", REUSE);
    EXPECT_EQ(switchTrunkFindByName("t3"), trunk);
    EXPECT_EQ(trunk->numPorts, 2u);
    Run("set switch mirror=none");

    std::string text = Run("disable switch port=13-14 vlan=1");
    EXPECT_EQ(text.find("All ports in trunk t3 have been disabled for VLAN default"),
              text.rfind("All ports in trunk t3 have been disabled for VLAN default"))
        << text;
    EXPECT_TRUE(Has(text, "All ports in trunk t3 have been disabled for VLAN default")) << text;
    text = Run("enable switch port=13 vlan=1");
    EXPECT_TRUE(Has(text, "All ports in trunk t3 have been enabled for VLAN default")) << text;
    EXPECT_TRUE(Has(text, "Operation successful")) << text;
    Run("delete switch trunk=t3 port=all");
    Run("destroy switch trunk=t3");
}

TEST_F(SwitchCmdLine, AFullTrunkTakesNoMorePortsAndAThrashActionKeepsItsSpeed)
{
    const uint32_t most = switchTrunkMaxPortsGet();
    ASSERT_LT(most, 20u);
    ASSERT_TRUE(Has(Run("create switch trunk=t4 speed=100m port=1-" + std::to_string(most)), "Operation successful"));
    const std::string text = Run("add switch trunk=t4 port=" + std::to_string(most + 1));
    EXPECT_TRUE(Has(text, "The trunk group contains the maximum number of ports")) << text;
    switchTrunkT *trunk = switchTrunkFindByName("t4");
    ASSERT_NE(trunk, nullptr);
    EXPECT_EQ(trunk->numPorts, most);
    EXPECT_TRUE(Has(Run("set switch trunk=t4 thrashaction=none"), "Operation successful"));
    EXPECT_EQ(trunk->speed, 2u);
    Run("delete switch trunk=t4 port=all");
    Run("destroy switch trunk=t4");
}

TEST_F(SwitchCmdLine, PortsTakenOutOfAVlanByCommandComeBackByCommand)
{
    Run("create vlan=v10 vid=10");
    const lineT cases[] = {
        {"enable switch port=2 vlan=1 flow=pause", "VLAN and FLOW cannot be used together", nullptr},
        {"disable switch port=2 vlan=1 link=disable", "VLAN and LINK cannot be used together", nullptr},
        {"disable switch port=2 vlan=10", "Port 2 is not a member of the specified VLAN", nullptr},
    };
    for (const lineT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
    }
    const absPortNumT two = switchPortGetAbsPortNum(2);
    EXPECT_TRUE(Has(Run("disable switch port=2 vlan=1"), "Operation successful"));
    ASSERT_NE(switchVlanUserDisabledMapGet(1), nullptr);
    EXPECT_NE(switchPortMapIsMember(switchVlanUserDisabledMapGet(1), two), 0u);
    EXPECT_TRUE(Has(Config(), "\r\ndisable switch port=2 vlan=1\r\n"));
    EXPECT_TRUE(Has(Run("enable switch port=2 vlan=all"), "Operation successful"));
    EXPECT_EQ(switchPortMapIsMember(switchVlanUserDisabledMapGet(1), two), 0u);
    EXPECT_TRUE(Has(Run("show switch port=2 intrusion"), " Switch Port Information"));
}

TEST_F(SwitchCmdLine, AConfigurationBuildsTheSameSwitchAgain)
{
    swmxIp4RouteDeferMaxSet(200000);
    const char *const settings[] = {
        "disable switch ageingtimer",         "set switch ageingtimer=200",
        "set switch hwlearndelay=10",         "set switch hwrouteupdate=5000",
        "set switch jumbo=on",                "disable switch hash=l3",
        "set switch cputxpriorityoverride=5", "set switch cputxqueueoverride=none",
        "disable switch learning",            "set switch mirror=4",
        "enable switch mirror",               "set switch dlflimit=300",
        "enable switch mclimiting",           "disable switch port=3",
        "disable switch port=5 link=disable", "enable switch stpforward",
        "set switch nestedtpid=88a8",         "set switch thrashlimit=20",
        "add switch filter dest=02-00-00-00-00-01 po=1 ac=forward",
        "add switch filter dest=02-00-00-00-00-02 po=2 ac=discard learn",
        "set switch port=6 speed=100mfull",   "set switch port=7 speed=100mauto",
        "set switch port=8 description=\"to the core\" learn=5 intrusionaction=trap relearn=on",
        "set switch port=9 mirror=rx",        "set switch port=10 thrashtimeout=30 vlanstatustrap=on",
        "disable switch port=11 egressqueue=1,4", "enable switch port=12 flow=pause",
        "set switch port=1 bclimit=300",
        "create switch trunk=t1 port=13-14",  "create switch trunk=t2 thrashaction=portdisable thrashtimeout=none",
        "set switch port=15 infiltering=on",  "disable switch port=16 vlan=1",
        "set switch port=4 multicastmode=c",
    };
    for (const char *line : settings)
        EXPECT_TRUE(Has(Run(line), "Operation successful")) << line;
    const std::string config = Config();
    EXPECT_EQ(config,
              "\r\n# SWITCH (pre-VLAN) configuration\r\n"
              "disable switch ageingtimer\r\nset switch ageingtimer=200\r\nset switch jumbo=on\r\n"
              "set switch hwlearndelay=10\r\nset switch hwrouteupdate=5000\r\ndisable switch hash=l3\r\n"
              "set switch cputxpriority=5\r\ndisable switch learning\r\nset switch mirror=4\r\n"
              "enable switch mirror\r\nset switch dlflimit=300\r\nenable switch mclimiting\r\n"
              "disable switch port=3\r\ndisable switch port=11 egressqueue=1,4\r\n"
              "disable switch port=5 link=disable\r\nenable switch stpforward\r\n"
              "set switch port=1 bclimit=300\r\nset switch port=4 multicastmode=C\r\n"
              "set switch port=6 speed=100mfull\r\n"
              "set switch port=7 speed=100mauto\r\nset switch port=8 description=\"to the core\"\r\n"
              "set switch port=8 intrusionaction=trap learn=5 relearn=ON\r\nset switch port=9 mirror=rx\r\n"
              "set switch port=10 thrashtimeout=30\r\nset switch port=10 vlanstatustrap=on\r\n"
              "enable switch port=12 flow=pause\r\nset switch port=15 infiltering=on\r\n"
              "set swi nestedtpid=0x88a8\r\nset swi thrashl=20\r\n"
              "\r\n# SWITCH (post-VLAN) configuration\r\n"
              "add switch fil ent=0 vlan=1 dest=02-00-00-00-00-01 po=1 ac=forward\r\n"
              "add switch fil ent=0 vlan=1 dest=02-00-00-00-00-02 po=2 ac=discard learn\r\n"
              "create switch trunk=t1 port=13-14\r\n"
              "create switch trunk=t2 thrashaction=portdisable thrashtimeout=none\r\n"
              "disable switch port=16 vlan=1\r\n");

    // A fresh unit runs the script and writes it again, line for line.
    TearDown();
    SetUp();
    EXPECT_EQ(Config(), "\r\n# SWITCH (pre-VLAN) configuration\r\n\r\n# SWITCH (post-VLAN) configuration\r\n");
    size_t start = 0;
    while (start < config.size()) {
        const size_t end = config.find("\r\n", start);
        const std::string line = config.substr(start, end - start);
        start = end + 2;
        if (line.empty() || line[0] == '#')
            continue;
        EXPECT_NE(line.back(), ' ') << "a line ends in a blank: \"" << line << "\"";
        const std::string text = Run(line);
        EXPECT_FALSE(Has(text, "Error")) << line << "\n" << text;
    }
    EXPECT_EQ(Config(), config);
}

}  // namespace

TEST_F(SwitchCmdLine, TheCpuCountersAreNumbersRightAlignedInTenColumns)
{
    switchInstanceT *instance = switchInstActiveGet(0);
    ASSERT_NE(instance, nullptr);
    switchCpuPortMibT *mib = instance->cpuPortMib != nullptr ? instance->cpuPortMib : &instance->cpuPortMibRecord;
    mib->counter[5] = 1234;  // received packets
    mib->counter[0] = 56;    // transmitted packets
    const std::string text = Run("show switch counter instance=0");
    EXPECT_TRUE(Has(text, "  Packets                       1234     Packets                         56\r\n")) << text;
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

namespace {

// What the chips' hardware filter slots were asked, one text per call.
std::vector<std::string> hwfChips_f;
int32_t hwfAddResult_f = 0;  // what instance 1 answers to an add

int32_t hwfAdd_f(switchInstanceT *instance, uint32_t, uint32_t filter, uint32_t, uint32_t rule,
                 const switchHwFilterActionT *action, uint32_t, uint32_t)
{
    hwfChips_f.push_back("add " + std::to_string(instance->index) + " hwf " + std::to_string(filter) + " rule " +
                         std::to_string(rule) + " ac " + std::to_string(action->actions) + " prio " +
                         std::to_string(action->priority) + " queue " + std::to_string(action->queue) + " bw " +
                         std::to_string(action->bandwidthClass));
    return instance->index == 1 ? hwfAddResult_f : 0;
}
int32_t hwfDelete_f(switchInstanceT *instance, uint32_t, uint32_t filter, uint32_t, uint32_t rule)
{
    hwfChips_f.push_back("delete " + std::to_string(instance->index) + " hwf " + std::to_string(filter) + " rule " +
                         std::to_string(rule));
    return 0;
}

// The SWITCH commands with classifier rules 1 to 7 and chips that take hardware filters.
class SwitchHwFilterCmdLine : public SwitchCmdLine {
protected:
    void SetUp() override
    {
        SwitchCmdLine::SetUp();
        for (uint32_t index = 0; index < 2; ++index) {
            DriverSlotSet(index, SWITCH_SLOT_HWF_ADD, reinterpret_cast<void *>(hwfAdd_f));
            DriverSlotSet(index, SWITCH_SLOT_HWF_DELETE, reinterpret_cast<void *>(hwfDelete_f));
        }
        classInit();
        for (uint32_t number = 1; number <= 7; ++number) {
            classRuleT *rule = classRuleCreate(number);
            ASSERT_NE(rule, nullptr);
            rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
            rule->layer2Params = CLASS_L2_VLAN_SET;
            rule->vlan = number;
            ASSERT_EQ(classRuleInsert(rule), 1u);
        }
        hwfChips_f.clear();
        hwfAddResult_f = 0;
    }
    void TearDown() override
    {
        switchHwFilterListClear();
        classInit();
        SwitchCmdLine::TearDown();
    }
    // The filters and their rules, "filter:rule" in order.
    static std::string Filters()
    {
        std::string text;
        uint32_t filter = 0;
        while (switchHwFilterNext(filter, &filter) != 0) {
            uint32_t rule = 0;
            switchHwFilterActionT action{};
            for (uint32_t n = 0; switchHwFilterEntryAction(filter, n, &rule, &action) != 0; ++n)
                text += std::to_string(filter) + ":" + std::to_string(rule) + " ";
        }
        return text;
    }
};

TEST_F(SwitchHwFilterCmdLine, RefusalsChangeNoFilterAndTellTheChipsNothing)
{
    EXPECT_TRUE(Has(Run("add switch hwf=2 class=1 ac=for"), "Parameter HWFILTER, value too high; maximum is 1"));
    ASSERT_TRUE(Has(Run("add switch hwf=1 class=1 ac=for"), "Operation successful"));
    ASSERT_TRUE(Has(Run("add switch hwf=2 class=2 ac=dis"), "Operation successful"));
    hwfChips_f.clear();
    const lineT refused[] = {
        {"add switch hwfilter action=forward", "Parameter CLASSIFIER was required", nullptr},
        {"add switch hwfilter classifier=5", "Parameter ACTION was required", nullptr},
        {"add switch hwf class=99 ac=for", "CLASSIFIER=99 not found", nullptr},
        {"add switch hwf class=5 ac=forward,discard", "ACTION=DISCARD and ACTION=FORWARD cannot be used together",
         nullptr},
        {"add switch hwf class=5 ac=copy,forward", "ACTION=COPY and ACTION=FORWARD cannot be used together", nullptr},
        {"add switch hwf class=5 ac=discard,setl2qos", "ACTION=DISCARD and ACTION=SETL2QOS cannot be used together",
         nullptr},
        {"add switch hwf=4 class=5 ac=for", "Parameter HWFILTER, value too high; maximum is 3", nullptr},
        {"add switch hwf=3 class=2 ac=for", "CLASSIFIER=2 has already been added to HWFILTER=2", nullptr},
        {"delete switch hwf=2,9", "HWFILTER=9 not found", nullptr},
        {"show switch hwf=1 class=1", "A value was given for parameter HWFILTER with CLASSIFIER specified",
         "Switch Hardware Filter"},
        {"show switch hwf class=5", "HWFILTER with CLASSIFIER=5 not found", "Switch Hardware Filter"},
        {"show switch hwf=1-3", "HWFILTER=3 not found", "Switch Hardware Filter"},
    };
    for (const lineT &line : refused) {
        const std::string text = Run(line.line);
        EXPECT_TRUE(Has(text, line.text)) << line.line << "\n" << text;
        EXPECT_FALSE(Has(text, "Operation successful")) << line.line;
        if (line.notText != nullptr) {
            EXPECT_FALSE(Has(text, line.notText)) << line.line;
        }
    }
    EXPECT_TRUE(hwfChips_f.empty());
    EXPECT_EQ(Filters(), "1:1 2:2 ");
}

TEST_F(SwitchHwFilterCmdLine, AChipRefusalMakesNoFilterAndIsReportedUnlessAlreadySo)
{
    hwfAddResult_f = -5;
    std::string text = Run("add switch hwf class=1 ac=for");
    EXPECT_TRUE(Has(text, "Switch operation failed")) << text;
    // A full policy table was reported by the chip layer itself.
    hwfAddResult_f = -193;
    text = Run("add switch hwf class=1 ac=for");
    EXPECT_FALSE(Has(text, "Switch operation failed")) << text;
    EXPECT_FALSE(Has(text, "Operation successful")) << text;
    EXPECT_EQ(Filters(), "");
    EXPECT_EQ(hwfChips_f.back(), "delete 0 hwf 1 rule 1");
}

TEST_F(SwitchHwFilterCmdLine, FiltersAreNumberedAsAskedOrByTheFirstGapAndReachEveryChip)
{
    for (const char *line : {"add switch hwf=1 class=1 ac=for", "add switch hwf=2 class=2 ac=for",
                             "add switch hwf=3 class=3 ac=dis,cop", "add switch hwf=3 class=4 ac=cop",
                             "delete switch hwf=2", "add switch hwf class=5 ac=for,setl l2qo=3 prio=5 band=2",
                             "add switch hwf class=6 ac=setl"})
        ASSERT_TRUE(Has(Run(line), "Operation successful")) << line;
    // Filter 2 again from the gap; the next new one after the last.
    EXPECT_EQ(Filters(), "1:1 2:5 3:3 3:4 4:6 ");
    const std::vector<std::string> told(hwfChips_f.end() - 4, hwfChips_f.end());
    EXPECT_EQ(told, (std::vector<std::string>{"add 0 hwf 2 rule 5 ac 8193 prio 5 queue 3 bw 2",
                                              "add 1 hwf 2 rule 5 ac 8193 prio 5 queue 3 bw 2",
                                              "add 0 hwf 4 rule 6 ac 8192 prio 0 queue 0 bw 1",
                                              "add 1 hwf 4 rule 6 ac 8192 prio 0 queue 0 bw 1"}));

    // The filters listed go whole, in ascending order whatever the list's order.
    hwfChips_f.clear();
    ASSERT_TRUE(Has(Run("delete switch hwf=3,1"), "Operation successful"));
    EXPECT_EQ(Filters(), "2:5 4:6 ");
    EXPECT_EQ(hwfChips_f.front(), "delete 0 hwf 1 rule 1");
    EXPECT_EQ(hwfChips_f.size(), 6u);
}

TEST_F(SwitchHwFilterCmdLine, TheDisplaySummarisesOrDetailsTheFilters)
{
    const std::string rule(75, '-');
    EXPECT_EQ(Run("show switch hwf"),
              "\r\nSwitch Hardware Filter Summary Information\r\n" + rule + "\r\n Nothing to display.\r\n" + rule +
                  "\r\n");
    for (const char *line : {"add switch hwf class=5 ac=for,setl l2qo=3 prio=5", "add switch hwf=1 class=6 ac=dis,cop",
                             "add switch hwf class=7 ac=for"})
        ASSERT_TRUE(Has(Run(line), "Operation successful")) << line;
    EXPECT_EQ(Run("show switch hwf"), "\r\nSwitch Hardware Filter Summary Information\r\n" + rule +
                                          "\r\nNumber of Filters ..... 2\r\nStatus ................. ENABLED\r\n\r\n"
                                          "Filter ................. 1\r\n"
                                          "  Classifier ........... 5\r\n\r\n  Classifier ........... 6\r\n\r\n"
                                          "Filter ................. 2\r\n  Classifier ........... 7\r\n\r\n" +
                                          rule + "\r\n");
    const std::string filter1 = "Filter ................. 1\r\n"
                                "  Classifier ........... 5\r\n"
                                "  Action ............... FORWARD, SETL2QOS\r\n"
                                "  Priority ............. 5\r\n"
                                "  TC(queue)............. 3\r\n"
                                "  BW class ............. 1\r\n\r\n"
                                "  Classifier ........... 6\r\n"
                                "  Action ............... DISCARD, COPY\r\n\r\n";
    const std::string filter2 = "Filter ................. 2\r\n"
                                "  Classifier ........... 7\r\n"
                                "  Action ............... FORWARD\r\n\r\n";
    const std::string head = "\r\nSwitch Hardware Filter Information\r\n" + rule + "\r\n";
    // Listed filters in the list's order; by classifier the filter that holds it.
    EXPECT_EQ(Run("show switch hwf=2,1"), head + filter2 + filter1 + rule + "\r\n");
    EXPECT_EQ(Run("show switch hwf class=6"), head + filter1 + rule + "\r\n");
}

// CREATE CLASSIFIER makes the rules a hardware filter takes, refuses what
// would give two rules one number or the same match, and its
// configuration line makes the same rule again; the long keyword forms of
// lines saved earlier read back too.
TEST_F(SwitchHwFilterCmdLine, ClassifierRulesAreMadeByCommandAndWrittenBack)
{
    classInit();
    const lineT refused[] = {
        {"create classifier=9 vlan=nosuch", "VLAN=nosuch not found", nullptr},
        {"create classifier=9 vlan=4095", "Parameter VLAN, value too high; maximum is 4094", nullptr},
        {"create classifier=9 macdaddr=00-00-00-00-00-00", "Parameter MACDADDR, invalid Ethernet address", nullptr},
        {"create classifier=9 vlan=1 vlan=1", "Parameter VLAN was incorrectly entered twice", nullptr},
    };
    for (const lineT &c : refused) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
    }
    EXPECT_EQ(classRuleExists(9), 0u);
    EXPECT_TRUE(Has(Run("create classifier=9 macdaddr=02-00-5e-40-00-01 vlan=default"), "Operation successful"));
    EXPECT_TRUE(Has(Run("create classifier=9 vlan=1"), "A classifier with a rule id of 9 already exists"));
    EXPECT_TRUE(Has(Run("create classifier=12 vlan=1 macdaddr=02-00-5e-40-00-01"),
                    "A classifier (id=9) with the same fields and values already exists"));
    EXPECT_TRUE(Has(Run("create classifier=12 vlan=1"), "Operation successful"));
    classRuleT rule{};
    ASSERT_EQ(classRuleGet(9, &rule), 1u);
    EXPECT_EQ(rule.layer2Params, CLASS_L2_MACDADDR_SET | CLASS_L2_VLAN_SET);
    EXPECT_EQ(rule.vlan, 1u);
    EXPECT_EQ(rule.macDAddr[5], 0x01);
    EXPECT_TRUE(Has(Run("add switch hwf class=9 ac=dis"), "Operation successful"));

    cmdDriverDiscard();
    classConfigWrite(16, 1);
    const std::string config = cmdDriverCollect().text(16);
    EXPECT_EQ(config, "\r\n# CLASSIFR configuration\r\n"
                      "create class=9 vlan=1 macd=02-00-5e-40-00-01 \r\n"
                      "create class=12 vlan=1 \r\n");
    switchHwFilterListClear();
    classInit();
    for (const char *line : {"create classifier=9 vlan=1 macdaddr=02-00-5e-40-00-01 ", "create classifier=12 vlan=1 "})
        EXPECT_TRUE(Has(Run(line), "Operation successful")) << line;
    cmdDriverDiscard();
    classConfigWrite(16, 1);
    EXPECT_EQ(cmdDriverCollect().text(16), config);
}

TEST_F(SwitchHwFilterCmdLine, TheConfigurationLinesBuildTheSameFiltersOnAFreshUnit)
{
    for (const char *line : {"add switch hwf class=5 ac=for,setl l2qo=3 prio=5", "add switch hwf=1 class=6 ac=dis,cop",
                             "add switch hwf class=7 ac=setl band=3", "add switch hwf class=2 ac=cop,setl prio=0"})
        ASSERT_TRUE(Has(Run(line), "Operation successful")) << line;
    const std::string config = Config();
    EXPECT_EQ(config, "\r\n# SWITCH (pre-VLAN) configuration\r\n"
                      "\r\n# SWITCH (post-VLAN) configuration\r\n"
                      "add switch hwf=1 class=5 ac=for,setl l2qo=3 prio=5\r\n"
                      "add switch hwf=1 class=6 ac=dis,cop\r\n"
                      "add switch hwf=2 class=7 ac=setl band=3\r\n"
                      "add switch hwf=3 class=2 ac=cop,setl\r\n");
    // The stacking copy takes the first filter only.
    cmdDriverDiscard();
    switchConfigWrite(16, 4);
    const std::string copy = cmdDriverCollect().text(16);
    EXPECT_TRUE(Has(copy, "add switch hwf=1 class=6 ac=dis,cop\r\n"));
    EXPECT_FALSE(Has(copy, "hwf=2"));

    const std::string show = Run("show switch hwf=1-3");
    TearDown();
    SetUp();
    size_t start = 0;
    while (start < config.size()) {
        const size_t end = config.find("\r\n", start);
        const std::string line = config.substr(start, end - start);
        start = end + 2;
        if (!line.empty() && line[0] != '#') {
            EXPECT_TRUE(Has(Run(line), "Operation successful")) << line;
        }
    }
    EXPECT_EQ(Run("show switch hwf=1-3"), show);
    EXPECT_EQ(Config(), config);
}

}  // namespace
