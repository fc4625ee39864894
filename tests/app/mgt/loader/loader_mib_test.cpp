// The loader MIB as a manager reaches it: SNMPv2c requests processed by the
// agent against the MIB tree with the loader's objects registered, on a
// unit with a flash volume, and a load started by the action run against a
// hand-played TFTP server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../snmp/snmp_message.h"
#include "file_test_unit.h"
#include "ip.h"
#include "ip_capture.h"
#include "loader_mib.h"
#include "loaderint.h"
#include "shim_nvs.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_stats.h"
#include "tftp.h"

namespace {

using oidT = std::vector<uint32_t>;

constexpr uint32_t SERVER = 0xC6120002;  // 198.18.0.2
constexpr uint32_t UNIT = 0xC6120001;
constexpr uint16_t SERVER_TID = 3001;

constexpr int32_t WRONG_VALUE = SNMP_ERR_WRONG_VALUE;
constexpr int32_t WRONG_TYPE = SNMP_ERR_WRONG_TYPE;
constexpr int32_t WRONG_LENGTH = SNMP_ERR_WRONG_LENGTH;
constexpr int32_t GEN = SNMP_ERR_GEN;
constexpr int32_t NO_CREATION = SNMP_ERR_NO_CREATION;
constexpr int32_t NOT_WRITABLE = SNMP_ERR_NOT_WRITABLE;

oidT Oid(std::initializer_list<uint32_t> tail)
{
    oidT oid(LOADER_MIB_BRANCH, LOADER_MIB_BRANCH + LOADER_MIB_BRANCH_LENGTH);
    oid.insert(oid.end(), tail);
    return oid;
}
oidT Column(uint32_t column, uint32_t row) { return Oid({1, 1, column, row}); }
oidT Action() { return Oid({LOADER_MIB_ACTION_GROUP, 0}); }

snmpTestBindingT Integer(oidT name, int32_t value) { return {std::move(name), snmpTestInteger(value), {}}; }
snmpTestBindingT Octets(oidT name, const std::string &text)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_OCTET_STRING;
    return {std::move(name), value, std::vector<uint8_t>(text.begin(), text.end())};
}
snmpTestBindingT Address(oidT name, uint32_t address)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_IP_ADDRESS;
    for (uint32_t i = 0; i < 4; ++i)
        value.u.address[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
    return {std::move(name), value, {}};
}

std::vector<std::vector<uint8_t>> &Sent()
{
    static std::vector<std::vector<uint8_t>> sent;
    return sent;
}
void Capture(const snmpRequestT *, const uint8_t *data, uint32_t length) { Sent().emplace_back(data, data + length); }

class LoaderMibTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        snmpMibInit();
        snmpPktInit();
        snmpCountersInit();
        snmpAnswerSenderSet(Capture);
        loaderInit();
        loaderMibInit();
        ipUdpSentTake();
    }
    void TearDown() override
    {
        if (loader_g.status == LOADER_STATUS_WAITING || loader_g.status == LOADER_STATUS_LOADING)
            loaderLoadAbort(LOADER_MSG_RESET);
        loaderInit();
        snmpAnswerSenderSet(nullptr);
        EXPECT_EQ(snmpVarBindInUseGet(), 0u);
        snmpMibTreeCreate();
    }

    static snmpTestAnswerT Ask(uint8_t pduType, const std::vector<snmpTestBindingT> &bindings)
    {
        const snmpTestRequestFieldsT fields{SNMP_VERSION_2C, "private", pduType, 0x4801, 0, 0};
        snmpTestAnswerT answer{};
        snmpRequestT *request = snmpTestRequest(snmpTestMessage(fields, bindings), SNMP_ACCESS_WRITE_BIT | 1);
        EXPECT_NE(request, nullptr);
        if (request == nullptr)
            return answer;
        Sent().clear();
        snmpV2RequestProcess(request);
        EXPECT_EQ(Sent().size(), 1u);
        if (Sent().size() == 1) {
            EXPECT_TRUE(snmpTestAnswerDecode(Sent()[0], &answer));
        }
        return answer;
    }
    static int32_t Set(const std::vector<snmpTestBindingT> &bindings)
    {
        return Ask(SNMP_BER_SET_REQUEST, bindings).errorStatus;
    }
    static snmpTestAnswerBindingT Get(const oidT &name, uint8_t pduType = SNMP_BER_GET_REQUEST)
    {
        const snmpTestAnswerT answer = Ask(pduType, {{name, snmpTestNull(), {}}});
        EXPECT_EQ(answer.errorStatus, 0);
        return answer.bindings.size() == 1 ? answer.bindings[0] : snmpTestAnswerBindingT{};
    }
    static int32_t GetInteger(const oidT &name) { return Get(name).integer; }
    static std::string GetText(const oidT &name)
    {
        const std::vector<uint8_t> octets = Get(name).octets;
        return std::string(octets.begin(), octets.end());
    }

    static void Defaults(uint32_t server, const char *file, const char *destFile, uint32_t delay)
    {
        loader_g.defaults.serverIpv4 = server;
        std::snprintf(loader_g.defaults.file, LOADER_FILE_SIZE, "%s", file);
        std::snprintf(loader_g.defaults.destFile, LOADER_DEST_FILE_SIZE, "%s", destFile);
        loader_g.defaults.destination = LOADER_DEST_FLASH;
        loader_g.defaults.delay = delay;
    }
    // The engine's service run until it has no work left.
    static void Service()
    {
        for (int pass = 0; pass < 16 && loaderWork_g != 0; ++pass)
            loaderService();
    }
    // The one datagram the unit sent since the last look: its UDP data.
    static std::vector<uint8_t> OneDatagram(uint16_t *sourcePort = nullptr)
    {
        std::vector<ipUdpSentT> sent = ipUdpSentTake();
        EXPECT_EQ(sent.size(), 1u);
        if (sent.size() != 1)
            return {};
        EXPECT_EQ(sent[0].destination, SERVER);
        if (sourcePort != nullptr)
            *sourcePort = sent[0].sourcePort;
        return std::vector<uint8_t>(sent[0].packet.begin() + IP_UDP_DATA_OFFSET, sent[0].packet.end());
    }
};

std::vector<uint8_t> Request(const std::string &name)
{
    std::string rrq("\0\1", 2);
    rrq += name;
    rrq.push_back('\0');
    rrq += "octet";
    rrq.push_back('\0');
    return std::vector<uint8_t>(rrq.begin(), rrq.end());
}

TEST_F(LoaderMibTest, RowsReadTheDefaultsAndTheCurrentLoad)
{
    Defaults(SERVER, "rel/q201.pkg", "q201.pkg", 30);
    loader_g.current.serverIpv4 = 0xC6120009;
    loader_g.current.destination = LOADER_DEST_NVS;
    std::snprintf(loader_g.current.file, LOADER_FILE_SIZE, "%s", "patch.paz");
    EXPECT_EQ(GetInteger(Column(LOADER_MIB_COL_INDEX, 1)), 1);
    EXPECT_EQ(Get(Column(LOADER_MIB_COL_SERVER, 1)).octets, (std::vector<uint8_t>{198, 18, 0, 2}));
    EXPECT_EQ(GetInteger(Column(LOADER_MIB_COL_DESTINATION, 1)), 3);
    EXPECT_EQ(GetText(Column(LOADER_MIB_COL_FILE, 1)), "rel/q201.pkg");
    EXPECT_EQ(GetInteger(Column(LOADER_MIB_COL_DELAY, 1)), 30);
    EXPECT_EQ(GetInteger(Column(LOADER_MIB_COL_INDEX, 2)), 2);
    EXPECT_EQ(Get(Column(LOADER_MIB_COL_SERVER, 2)).octets, (std::vector<uint8_t>{198, 18, 0, 9}));
    EXPECT_EQ(GetInteger(Column(LOADER_MIB_COL_DESTINATION, 2)), 2);
    EXPECT_EQ(GetText(Column(LOADER_MIB_COL_FILE, 2)), "patch.paz");
    // The walk: row 1, row 2, then the next column.
    EXPECT_EQ(Get(Oid({1, 1, LOADER_MIB_COL_FILE}), SNMP_BER_GETNEXT_REQUEST).name, Column(LOADER_MIB_COL_FILE, 1));
    EXPECT_EQ(Get(Column(LOADER_MIB_COL_FILE, 1), SNMP_BER_GETNEXT_REQUEST).name, Column(LOADER_MIB_COL_FILE, 2));
    EXPECT_EQ(Get(Column(LOADER_MIB_COL_FILE, 2), SNMP_BER_GETNEXT_REQUEST).name, Column(LOADER_MIB_COL_DELAY, 1));
    // Row 3 is no instance.
    for (uint32_t column = LOADER_MIB_COL_INDEX; column <= LOADER_MIB_COL_DELAY; ++column)
        EXPECT_EQ(Get(Column(column, 3)).type, SNMP_TYPE_NO_SUCH_INSTANCE) << column;
}

TEST_F(LoaderMibTest, ColumnSetsAreCheckedAndRowOneIsKept)
{
    const std::string name40 = std::string(36, 'n') + ".cfg";
    const struct {
        const char *what;
        std::vector<snmpTestBindingT> bindings;
        int32_t status;
    } refused[] = {
        {"destination none", {Integer(Column(LOADER_MIB_COL_DESTINATION, 1), 1)}, WRONG_VALUE},
        {"destination 4", {Integer(Column(LOADER_MIB_COL_DESTINATION, 1), 4)}, WRONG_VALUE},
        {"delay 121", {Integer(Column(LOADER_MIB_COL_DELAY, 1), 121)}, WRONG_VALUE},
        {"delay -1", {Integer(Column(LOADER_MIB_COL_DELAY, 1), -1)}, WRONG_VALUE},
        {"delay as text", {Octets(Column(LOADER_MIB_COL_DELAY, 1), "5")}, WRONG_TYPE},
        {"server as integer", {Integer(Column(LOADER_MIB_COL_SERVER, 1), 5)}, WRONG_TYPE},
        {"row 3", {Integer(Column(LOADER_MIB_COL_DELAY, 3), 5)}, NO_CREATION},
        {"the index", {Integer(Column(LOADER_MIB_COL_INDEX, 1), 1)}, NOT_WRITABLE},
        {"a name part longer than the volume takes", {Octets(Column(LOADER_MIB_COL_FILE, 1), "d/" + name40)},
         WRONG_VALUE},
        {"a text longer than the file field", {Octets(Column(LOADER_MIB_COL_FILE, 1), std::string(251, 'd') + "/a.cfg")},
         WRONG_LENGTH},
        {"a name part of 256", {Octets(Column(LOADER_MIB_COL_FILE, 1), std::string(256, 'a'))}, WRONG_LENGTH},
        {"a NUL in the name", {Octets(Column(LOADER_MIB_COL_FILE, 1), std::string("a\0b.cfg", 7))}, WRONG_VALUE},
        {"a column twice",
         {Integer(Column(LOADER_MIB_COL_DELAY, 1), 5), Integer(Column(LOADER_MIB_COL_DELAY, 1), 6)},
         GEN},
    };
    Defaults(SERVER, "a.cfg", "a.cfg", 7);
    const loaderRequestT before = loader_g.defaults;
    for (const auto &c : refused) {
        EXPECT_EQ(Set(c.bindings), c.status) << c.what;
        EXPECT_EQ(loader_g.defaults.delay, before.delay) << c.what;
        EXPECT_STREQ(loader_g.defaults.file, before.file) << c.what;
        EXPECT_EQ(loader_g.defaults.destination, before.destination) << c.what;
    }
    ASSERT_EQ(Set({Address(Column(LOADER_MIB_COL_SERVER, 1), 0xC6120005),
                   Integer(Column(LOADER_MIB_COL_DESTINATION, 1), 2),
                   Octets(Column(LOADER_MIB_COL_FILE, 1), "dir/sub/new.cfg"),
                   Integer(Column(LOADER_MIB_COL_DELAY, 1), 120)}),
              0);
    EXPECT_EQ(loader_g.defaults.serverIpv4, 0xC6120005u);
    EXPECT_EQ(loader_g.defaults.destination, LOADER_DEST_NVS);
    EXPECT_STREQ(loader_g.defaults.file, "dir/sub/new.cfg");
    EXPECT_STREQ(loader_g.defaults.destFile, "new.cfg");
    EXPECT_EQ(loader_g.defaults.delay, 120u);
    // An empty file clears both fields.
    ASSERT_EQ(Set({Octets(Column(LOADER_MIB_COL_FILE, 1), "")}), 0);
    EXPECT_STREQ(loader_g.defaults.file, "");
    EXPECT_STREQ(loader_g.defaults.destFile, "");
    // Row 2's values wait for an action in the same request; alone they are not kept.
    const loaderRequestT current = loader_g.current;
    ASSERT_EQ(Set({Address(Column(LOADER_MIB_COL_SERVER, 2), 0xC6120007),
                   Octets(Column(LOADER_MIB_COL_FILE, 2), "b.cfg")}),
              0);
    EXPECT_EQ(loader_g.current.serverIpv4, current.serverIpv4);
    EXPECT_STREQ(loader_g.current.file, current.file);
}

TEST_F(LoaderMibTest, ActionValuesMustFitTheStatus)
{
    EXPECT_EQ(GetInteger(Action()), 1);
    const struct {
        const char *what;
        loaderStatusT status;
        int32_t value;
        int32_t result;
    } cases[] = {
        {"abort while Idle", LOADER_STATUS_IDLE, LOADER_MIB_ACTION_ABORT, WRONG_VALUE},
        {"idle while Idle", LOADER_STATUS_IDLE, LOADER_MIB_ACTION_IDLE, 0},
        {"idle after a load", LOADER_STATUS_COMPLETE, LOADER_MIB_ACTION_IDLE, WRONG_VALUE},
        {"start while Loading", LOADER_STATUS_LOADING, LOADER_MIB_ACTION_START, WRONG_VALUE},
        {"start while Waiting", LOADER_STATUS_WAITING, LOADER_MIB_ACTION_START, WRONG_VALUE},
        {"0", LOADER_STATUS_IDLE, 0, WRONG_VALUE},
        {"5", LOADER_STATUS_IDLE, 5, WRONG_VALUE},
        {"8", LOADER_STATUS_IDLE, 8, WRONG_VALUE},
    };
    for (const auto &c : cases) {
        loader_g.status = c.status;
        EXPECT_EQ(Set({Integer(Action(), c.value)}), c.result) << c.what;
        EXPECT_EQ(loader_g.status, c.status) << c.what;
    }
    loader_g.status = LOADER_STATUS_IDLE;
    EXPECT_EQ(Set({Octets(Action(), "6")}), WRONG_TYPE);
    // A start that would have no server or no file is refused and starts nothing.
    Defaults(0, "a.cfg", "a.cfg", 0);
    EXPECT_EQ(Set({Integer(Action(), LOADER_MIB_ACTION_START)}), WRONG_VALUE);
    Defaults(SERVER, "", "", 0);
    EXPECT_EQ(Set({Integer(Action(), LOADER_MIB_ACTION_START)}), WRONG_VALUE);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_IDLE);
    EXPECT_TRUE(ipUdpSentTake().empty());
    // A stopped ZMODEM session that still holds its port keeps the loader
    // busy: a start with everything it needs is refused.
    Defaults(SERVER, "a.cfg", "a.cfg", 0);
    loader_g.status = LOADER_STATUS_ABORTED;
    loader_g.asynTransfer = 1;
    EXPECT_EQ(Set({Integer(Action(), LOADER_MIB_ACTION_START)}), WRONG_VALUE);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_TRUE(ipUdpSentTake().empty());
    loader_g.asynTransfer = 0;
    // A finished load reads once, then Idle.
    for (const loaderStatusT finished : {LOADER_STATUS_COMPLETE, LOADER_STATUS_ABORTED}) {
        loader_g.status = finished;
        EXPECT_EQ(GetInteger(Action()), finished + 1);
        EXPECT_EQ(GetInteger(Action()), 1);
    }
}

TEST_F(LoaderMibTest, StartLoadsRowTwoOverTheDefaultsByTftp)
{
    Defaults(0xC6120063, "old.cfg", "old.cfg", 0);
    const std::string text = "set system name=mib\r\n";
    ASSERT_EQ(Set({Address(Column(LOADER_MIB_COL_SERVER, 2), SERVER),
                   Octets(Column(LOADER_MIB_COL_FILE, 2), "cfg/ldmib.cfg"),
                   Integer(Action(), LOADER_MIB_ACTION_START)}),
              0);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    EXPECT_EQ(GetInteger(Action()), 3);
    uint16_t localPort = 0;
    EXPECT_EQ(OneDatagram(&localPort), Request("cfg/ldmib.cfg"));
    // The defaults keep their own values.
    EXPECT_EQ(loader_g.defaults.serverIpv4, 0xC6120063u);
    EXPECT_STREQ(loader_g.defaults.file, "old.cfg");
    std::vector<uint8_t> data{0, 3, 0, 1};
    data.insert(data.end(), text.begin(), text.end());
    ipUdpTestDeliver(data, SERVER, SERVER_TID, UNIT, localPort);
    Service();
    EXPECT_EQ(OneDatagram(), (std::vector<uint8_t>{0, 4, 0, 1}));
    EXPECT_EQ(Content("flash:ldmib.cfg"), text);
    EXPECT_EQ(GetInteger(Action()), 4);
    EXPECT_EQ(GetInteger(Action()), 1);
    // The destination now exists: a second start succeeds as a SET and starts nothing.
    ASSERT_EQ(Set({Address(Column(LOADER_MIB_COL_SERVER, 2), SERVER),
                   Octets(Column(LOADER_MIB_COL_FILE, 2), "cfg/ldmib.cfg"),
                   Integer(Action(), LOADER_MIB_ACTION_START)}),
              0);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_IDLE);
    EXPECT_TRUE(ipUdpSentTake().empty());
}

// A start takes the destination checks of LOAD: a name no load may write
// is refused in the request; one the NVS directory lists starts nothing.
TEST_F(LoaderMibTest, StartChecksTheDestinationAsLoadDoes)
{
    const struct {
        const char *file;
        int32_t destination;  // column 3: 2 NVS, 3 FLASH
    } refused[] = {
        {"boot.ins", 3},
        {"cfg/boot.ins", 2},
        {"nvs:x.cfg", 3},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(Set({Address(Column(LOADER_MIB_COL_SERVER, 2), SERVER), Octets(Column(LOADER_MIB_COL_FILE, 2), c.file),
                       Integer(Column(LOADER_MIB_COL_DESTINATION, 2), c.destination),
                       Integer(Action(), LOADER_MIB_ACTION_START)}),
                  WRONG_VALUE)
            << c.file;
        EXPECT_EQ(loader_g.status, LOADER_STATUS_IDLE) << c.file;
        EXPECT_FALSE(fileExists("flash:boot.ins"));
        EXPECT_FALSE(fileExists("flash:nvs:x.cfg"));
    }
    EXPECT_TRUE(ipUdpSentTake().empty());

    if (nvsIsPresent()) {
        ASSERT_EQ(loaderNvsDirAdd("listed.cfg", 9), 0u);
        EXPECT_EQ(Set({Address(Column(LOADER_MIB_COL_SERVER, 2), SERVER),
                       Octets(Column(LOADER_MIB_COL_FILE, 2), "listed.cfg"),
                       Integer(Column(LOADER_MIB_COL_DESTINATION, 2), 2), Integer(Action(), LOADER_MIB_ACTION_START)}),
                  0);
        EXPECT_EQ(loader_g.status, LOADER_STATUS_IDLE);
        EXPECT_TRUE(ipUdpSentTake().empty());
        EXPECT_EQ(loaderNvsDirRemove("listed.cfg"), 0u);
    }

    // A start after the GUI's entry ran counts its bytes and has no callback.
    loader_g.countingOff = 1;
    loader_g.requesterCallback = [](uint32_t, uint32_t) {};
    ASSERT_EQ(Set({Address(Column(LOADER_MIB_COL_SERVER, 2), SERVER), Octets(Column(LOADER_MIB_COL_FILE, 2), "ok.cfg"),
                   Integer(Action(), LOADER_MIB_ACTION_START)}),
              0);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    EXPECT_EQ(loader_g.countingOff, 0u);
    EXPECT_EQ(loader_g.requesterCallback, nullptr);
    EXPECT_EQ(OneDatagram(), Request("ok.cfg"));
}

TEST_F(LoaderMibTest, AbortEndsARunningOrWaitingLoad)
{
    Defaults(SERVER, "abort.cfg", "abort.cfg", 0);
    ASSERT_EQ(Set({Integer(Action(), LOADER_MIB_ACTION_START)}), 0);
    EXPECT_EQ(OneDatagram(), Request("abort.cfg"));
    EXPECT_EQ(tftpSessionCountGet(), 1u);
    ASSERT_EQ(Set({Integer(Action(), LOADER_MIB_ACTION_ABORT)}), 0);
    EXPECT_EQ(tftpSessionCountGet(), 0u);
    EXPECT_EQ(GetInteger(Action()), 5);
    EXPECT_EQ(GetInteger(Action()), 1);
    EXPECT_FALSE(fileExists("flash:abort.cfg"));

    // With a delay the load waits; the abort ends it before anything is sent.
    ipUdpSentTake();
    ASSERT_EQ(Set({Integer(Column(LOADER_MIB_COL_DELAY, 2), 60), Integer(Action(), LOADER_MIB_ACTION_START)}), 0);
    EXPECT_EQ(GetInteger(Action()), 2);
    EXPECT_EQ(loader_g.current.delay, 60u);
    ASSERT_EQ(Set({Integer(Action(), LOADER_MIB_ACTION_ABORT)}), 0);
    EXPECT_EQ(GetInteger(Action()), 5);
    EXPECT_TRUE(ipUdpSentTake().empty());
}

}  // namespace
