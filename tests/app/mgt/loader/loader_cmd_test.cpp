// The loader's commands through the command processor on the file server
// of the test process, with stand-in transports: SET LOADER and the rows of
// SHOW LOADER, the configuration lines and their replay, LOAD's and
// UPLOAD's refusals and the loads they start, UPLOAD's names, RESET LOADER,
// SHOW PATCH and DELETE PATCH.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "file_test_unit.h"
#include "ip.h"
#include "ipgip.h"
#include "ldap.h"
#include "loader_cmd.h"
#include "loader_text.h"
#include "tftp.h"
#include "shim_file.h"
#include "shim_nvs.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr char OK[] = "Operation successful";
constexpr char SECRET[] = "Zq9hidden";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// What the engine asked of the stand-in transports.
struct seenT {
    std::vector<std::string> tftpNames;
    std::vector<uint32_t> tftpWrites;
    std::vector<std::string> httpPaths;
    std::vector<uint32_t> httpAddresses;
    std::vector<uint32_t> httpPorts;
    uint32_t tftpStarts = 0;
    std::vector<std::string> ldapAsked;  // address:port bind password base attribute
};
seenT seen_f;

int32_t tftpStart_f(const tftpStartParamsT *params)
{
    ++seen_f.tftpStarts;
    seen_f.tftpNames.emplace_back(params->fileName);
    seen_f.tftpWrites.push_back(params->direction);
    return 0;
}
int32_t tftpIndex_f(uint32_t) { return TFTP_RESULT_OK; }
void tftpAbort_f(uint32_t) {}
httpClientSessionT *const SESSION_f = reinterpret_cast<httpClientSessionT *>(0x1000);
uint32_t httpGet_f(const char *path, const uint32_t *address, uint32_t port, const char *, const char *,
                   httpClientCallbackT, uint32_t, httpClientSessionT **session)
{
    seen_f.httpPaths.emplace_back(path);
    seen_f.httpAddresses.push_back(*address);
    seen_f.httpPorts.push_back(port);
    *session = SESSION_f;
    return HTTP_CLIENT_OK;
}
uint32_t httpClose_f(httpClientSessionT *) { return HTTP_CLIENT_OK; }
uint32_t dnsResolve_f(const ipDnsRequestT *) { return 1; }
uint32_t scpStart_f(loaderTransferT *) { return 1; }
void scpAbort_f(loaderTransferT *) {}
uint32_t zmStop_f(uint32_t, uintptr_t, uintptr_t, uintptr_t) { return 0; }
void guiDone_f(uint32_t, uint32_t) {}
uint32_t ldapRequest_f(uint32_t *requestId, uint32_t, uint32_t, const ldapRequestParamsT *params, ldapCallbackT)
{
    seen_f.ldapAsked.push_back(std::to_string(params->serverAddress) + ":" + std::to_string(params->serverPort) +
                               " " + params->bindName + " " + params->password + " " + params->baseObject + " " +
                               std::to_string(params->scopeOrAttribute));
    *requestId = 1;
    return 0;
}
uint32_t ldapAbandon_f(uint32_t) { return 0; }

const loaderTransportsT STAND_INS_f = {tftpStart_f, tftpIndex_f, tftpIndex_f, tftpAbort_f, httpGet_f,
                                       httpClose_f, dnsResolve_f, scpStart_f, scpAbort_f, zmStop_f,
                                       ldapRequest_f, ldapAbandon_f};

class loaderCmdTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        static bool initialised = false;
        if (!initialised) {
            loaderInit();
            initialised = true;
        }
        loaderTransports_g = STAND_INS_f;
        End();
        loaderPurge();
        loader_g.status = LOADER_STATUS_IDLE;
        loader_g.last = {};
        seen_f = seenT{};
        ipEnabledSet(1);
        fileDeleteMatching("flash:*.pat");
        fileDeleteMatching("flash:*.cfg");
        // NVS blocks other suites wrote, the patch directory among them.
        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        End();
        loaderTransports_g = loaderTransportsReal_g;
        ipEnabledSet(0);
    }
    // Ends a waiting or running transfer without a message.
    static void End()
    {
        if (loader_g.status == LOADER_STATUS_WAITING || loader_g.status == LOADER_STATUS_LOADING)
            loaderLoadFail(0);
    }
    static std::string Command(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    // The loader's configuration lines, without the module header.
    static std::vector<std::string> ConfigLines()
    {
        cmdDriverDiscard();
        loaderConfigWrite(CONSOLE, 0);
        const std::string text = cmdDriverCollect().text(CONSOLE);
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = text.substr(at, end - at);
            if (line.rfind("set loader", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
};

// A row of SHOW LOADER.
std::string Row(const std::string &label, const std::string &value)
{
    std::string row = "  " + label + " ";
    row.append(19 - label.size(), '.');
    return row + " " + value + "\r\n";
}

TEST_F(loaderCmdTest, MessagesFormatTheirStoredArgumentsByTheirConversions)
{
    const std::string name(30, 'n');
    struct caseT {
        uint32_t number;
        uintptr_t a1, a2, a3;
        std::string text;
    };
    const caseT cases[] = {
        {LOADER_MSG_TFTP_ERROR, 1, reinterpret_cast<uintptr_t>("File not found"), 0,
         "File transfer failed with TFTP error 1, File not found"},
        {LOADER_MSG_BAD_NAME, reinterpret_cast<uintptr_t>(name.c_str()), name.size(), 20,
         "Invalid file name \"" + std::string(20, 'n') + "...\""},
        {LOADER_MSG_TFTP_BEGUN, 0xC6120002, 0, 0, "File load from TFTP server 198.18.0.2 has begun"},
        {LOADER_MSG_NOT_VALID_WITH, reinterpret_cast<uintptr_t>("FILE"), reinterpret_cast<uintptr_t>("METHOD=LDAP"), 0,
         "Parameter FILE not valid with METHOD=LDAP"},
        {LOADER_MSG_ZM_SENDER_GONE, 0, 0, 0,
         "ZMODEM, the sending host has closed the connection\r\nor is not responding"},
        {LOADER_COMMON_TOO_LONG, reinterpret_cast<uintptr_t>("SERVER"), 40, 0,
         "Parameter SERVER, string too long; maximum length is 40"},
    };
    for (const caseT &c : cases) {
        char text[LOADER_MSG_TEXT_SIZE];
        EXPECT_EQ(loaderMsgText(text, sizeof text, c.number, c.a1, c.a2, c.a3), c.text.size()) << c.number;
        EXPECT_EQ(text, c.text) << c.number;
    }
    loaderMsgPrint(CONSOLE, loaderMsgSeverity(LOADER_MSG_TRANSFER_OK), LOADER_MSG_TRANSFER_OK);
    loaderMsgPrint(CONSOLE, loaderMsgSeverity(LOADER_MSG_LONG_DELAY), LOADER_MSG_LONG_DELAY);
    const std::string printed = cmdDriverCollect().text(CONSOLE);
    EXPECT_TRUE(Has(printed, "Info (1048270): File transfer successfully completed.")) << printed;
    EXPECT_TRUE(Has(printed, "Warning (2048277): Delay until load start is longer than two minutes.")) << printed;
}

TEST_F(loaderCmdTest, SetLoaderNeedsASettingAndAsynAloneIsOne)
{
    EXPECT_TRUE(Has(Command("set loader"), "At least one of SERVER, FILE, DELAY and DESTINATION required"));
    EXPECT_TRUE(Has(Command("set loader asyn=default"), OK));
    EXPECT_TRUE(Has(Command("set loader asyn=99"), "The specified asyn is not valid"));
    EXPECT_TRUE(Has(Command("set loader delay=5 delay=6"), "Parameter DELAY was incorrectly entered twice"));
    EXPECT_EQ(loader_g.defaults.delay, 0u);
}

TEST_F(loaderCmdTest, ShowLoaderRowsOfTheInitialDefaultsAndOfEverySetting)
{
    std::string shown = Command("show loader");
    for (const std::string &row :
         {Row("Method", "TFTP"), Row("File", "-"), Row("Destination File", "-"), Row("Server", "-"),
          Row("HTTP Proxy", "-"), Row("Proxy Port", "Default ( 80 )"), Row("Asyn", "-"), Row("Destination", "Flash"),
          Row("Delay (sec)", "0")})
        EXPECT_TRUE(Has(shown, row)) << row << shown;
    EXPECT_TRUE(Has(shown, "\r\nLoader Information\r\n" + std::string(78, '-') + "\r\nDefaults:\r\n"));
    EXPECT_TRUE(Has(shown, "Last Load:\r\n"));
    EXPECT_TRUE(Has(shown, Row("Status", "Idle") + Row("Last Message", "-")));

    ASSERT_TRUE(Has(Command("set loader method=http server=198.18.0.9 file=dir/rel.pkg destination=nvs delay=30 "
                            "httpproxy=proxy.example proxyport=8080 servport=8081 username=ann password=" +
                            std::string(SECRET)),
                    OK));
    shown = Command("show loader");
    for (const std::string &row :
         {Row("Method", "HTTP"), Row("File", "dir/rel.pkg"), Row("Destination File", "rel.pkg"),
          Row("Server", "198.18.0.9"), Row("HTTP Proxy", "proxy.example"), Row("Proxy Port", "8080"),
          Row("Destination", "NVS"), Row("Delay (sec)", "30")})
        EXPECT_TRUE(Has(shown, row)) << row << shown;

    // LDAP shows its own rows; the password only as set.
    ASSERT_TRUE(Has(Command("set loader method=ldap baseobject=cn=ca attribute=crl destfile=ca.crl"), OK));
    shown = Command("show loader");
    for (const std::string &row :
         {Row("LDAP BaseObjectDN", "cn=ca"), Row("LDAP Username", "ann"), Row("LDAP Password", "(set)"),
          Row("LDAP Attribute", "CRL = certificateRevocationList"), Row("File", "ca.crl")})
        EXPECT_TRUE(Has(shown, row)) << row << shown;
    EXPECT_FALSE(Has(shown, SECRET));
    // Nor does the command log keep it.
    cmdDriverLineT how;
    const cmdDriverResultT set = cmdDriverRun(std::string("set loader password=") + SECRET + "2", how);
    for (const logRecordedT &record : set.logs)
        EXPECT_FALSE(Has(record.text, SECRET)) << record.text;
}

TEST_F(loaderCmdTest, ServerTextsAddressesNamesAndTheDefaultKeyword)
{
    struct caseT {
        const char *value;
        const char *shown;
        const char *written;  // "" when no server is written
    };
    const caseT cases[] = {
        {"198.18.0.9", "198.18.0.9", " server=198.18.0.9"},
        {"2001:db8::5", "2001:db8::5", " server=2001:db8::5"},
        {"tftp.example", "tftp.example", " server=tftp.example"},
        {"DE", "DE", " server=DE"},
        {"DEF", "-", ""},
        {"defa", "-", ""},
        {"DEFAULT", "-", ""},
    };
    for (const caseT &c : cases) {
        ASSERT_TRUE(Has(Command("set loader server=198.18.0.1"), OK));
        ASSERT_TRUE(Has(Command(std::string("set loader server=") + c.value), OK)) << c.value;
        EXPECT_TRUE(Has(Command("show loader"), Row("Server", c.shown))) << c.value;
        const std::vector<std::string> lines = ConfigLines();
        if (c.written[0] == '\0') {
            EXPECT_TRUE(lines.empty()) << c.value;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.value;
            EXPECT_EQ(lines[0], std::string("set loader") + c.written) << c.value;
        }
    }
}

TEST_F(loaderCmdTest, ConfigurationLinesInOrderReplayAndDefaultValuesRemoveThem)
{
    EXPECT_TRUE(ConfigLines().empty());
    ASSERT_TRUE(Has(Command("set loader file=Boot.cfg"), OK));
    EXPECT_EQ(ConfigLines(), std::vector<std::string>{"set loader file=Boot.cfg destfile=Boot.cfg"});

    ASSERT_TRUE(Has(Command("set loader method=http server=198.18.0.9 servport=8081 username=ann password=\"a " +
                            std::string(SECRET) + "\" keyid=7 httpproxy=198.18.0.3 proxyport=8080 "
                            "attribute=crl baseobject=cn=ca asyn=default destination=nvs delay=30 "
                            "file=dir/rel.pkg destfile=new.pkg"),
                    OK));
    const std::vector<std::string> lines = ConfigLines();
    const std::vector<std::string> expected = {
        "set loader method=http server=198.18.0.9 servport=8081 usern=ann pass=\"a " + std::string(SECRET) +
            "\" keyid=7 httpproxy=198.18.0.3 proxyport=8080 attribute=crl baseobject=\"cn=ca\" dest=nvs delay=30",
        "set loader file=dir/rel.pkg destfile=new.pkg",
    };
    EXPECT_EQ(lines, expected);

    // The lines give the same defaults back after a purge.
    const loaderRequestT before = loader_g.defaults;
    loaderPurge();
    for (const std::string &line : lines)
        EXPECT_TRUE(Has(Command(line), OK)) << line;
    EXPECT_EQ(std::memcmp(&before, &loader_g.defaults, sizeof before), 0);
    EXPECT_EQ(ConfigLines(), expected);

    ASSERT_TRUE(Has(Command("set loader method=default server=default servport=default username=default "
                            "password=default keyid=default httpproxy=default proxyport=default "
                            "attribute=default baseobject=default destination=default delay=default"),
                    OK));
    EXPECT_EQ(ConfigLines(), std::vector<std::string>{"set loader file=dir/rel.pkg destfile=new.pkg"});
}

TEST_F(loaderCmdTest, LoadRefusalsPrintOneMessageAndStartNothing)
{
    Make("flash:exists.cfg", "x");
    const std::string server = " server=198.18.0.2";
    struct caseT {
        std::string line;
        std::string expected;
    };
    const caseT cases[] = {
        {"load", "Parameter FILE not specified in default config or command"},
        {"load file=a.cfg", "Parameter SERVER not specified in default config or command"},
        {"load method=http file=a.cfg", "Parameter SERVER not specified in default config or command"},
        {"load file=a.cfg proxyport=81" + server, "Parameter PROXYPORT not valid with HTTPPROXY not set"},
        {"load method=ldap file=x.cer" + server, "Parameter FILE not valid with METHOD=LDAP"},
        {"load method=ldap destfile=x.cer" + server, "Parameter BASEOBJECT not specified in default config or command"},
        {"load method=ldap baseobject=cn=ca" + server, "Parameter DESTFILE not specified in default config or command"},
        {"load method=ldap baseobject=cn=ca destfile=x.crl" + server,
         "The specified file type can't be used with the requested attribute"},
        {"load method=ldap baseobject=cn=ca destfile=x.cer attribute=authrl" + server,
         "The specified file type can't be used with the requested attribute"},
        {"load method=ldap baseobject=cn=ca destfile=x.cer httpproxy=198.18.0.3" + server,
         "Parameter HTTPPROXY not valid with METHOD=LDAP"},
        {"load file=a.cfg httpproxy=198.18.0.3" + server, "Parameter HTTPPROXY not valid with METHOD=TFTP"},
        {"load method=zmodem", "Parameter ASYN was required in the command line but not given"},
        {"load method=zmodem asyn=99", "The specified asyn is not valid"},
        {"load method=none asyn=0 file=a.cfg" + server, "Parameter SERVER not valid with METHOD"},
        {"load file=a.cfg" + server, "Load not started : no IP route to the server"},
        {"load file=exists.cfg" + server, "The existing file must be deleted before overwriting"},
        {"load method=http file=typed.ins" + server, "Invalid file name \"Flash:typed.ins\""},
        // Names that would leave the destination volume.
        {"load method=http file=card:x.cfg" + server, "Invalid file name \"card:x.cfg\""},
        {"load method=http file=a.cfg destfile=.." + server, "Invalid file name \"..\""},
        {"load method=http file=a.cfg destfile=nvs:b.cfg" + server, "Invalid file name \"nvs:b.cfg\""},
        {"load method=http file=" + std::string(40, 'n') + ".cfg" + server, "Invalid file name \"nnnnnnnnnnnnnnnnnnnn...\""},
        {"load file=a.cfg server=" + std::string(41, 's'), "Parameter SERVER, string too long; maximum length is 40"},
        {"load method=scp file=a.cfg" + server, "Parameter METHOD=SCP was present in the command, but requires the presence of USERNAME parameter(s)"},
        {"load method=scp file=a.cfg username=u password=p keyid=3" + server, "Parameters PASSWORD and KEYID are mutually exclusive"},
    };
    for (const caseT &c : cases) {
        const std::string answer = Command(c.line);
        EXPECT_TRUE(Has(answer, c.expected)) << c.line << "\n" << answer;
        EXPECT_EQ(loader_g.status, LOADER_STATUS_IDLE) << c.line;
    }
    EXPECT_EQ(seen_f.tftpStarts, 0u);
    EXPECT_TRUE(seen_f.httpPaths.empty());
    EXPECT_EQ(Content("flash:exists.cfg"), "x");
}

TEST_F(loaderCmdTest, LoadByHttpStartsWithItsPathPortAndProxyUrl)
{
    struct caseT {
        std::string defaults;  // SET LOADER line, "" for none
        std::string line;
        std::string path;
        uint32_t address;
        uint32_t port;
    };
    const caseT cases[] = {
        {"", "load method=http server=198.18.0.9 file=dir/rel.pkg", "/dir/rel.pkg", 0xC6120009, 80},
        {"", "load method=http server=198.18.0.9 servport=8081 file=/rel.pkg", "/rel.pkg", 0xC6120009, 8081},
        {"set loader server=198.18.0.9 httpproxy=198.18.0.3", "load method=http file=rel.pkg",
         "http://198.18.0.9/rel.pkg", 0xC6120003, 80},
        {"set loader server=198.18.0.9 servport=8081 httpproxy=198.18.0.3 proxyport=3128",
         "load method=http file=/d/rel.pkg", "http://198.18.0.9:8081/d/rel.pkg", 0xC6120003, 3128},
    };
    for (const caseT &c : cases) {
        loaderPurge();
        loader_g.status = LOADER_STATUS_IDLE;
        seen_f = seenT{};
        if (!c.defaults.empty()) {
            ASSERT_TRUE(Has(Command(c.defaults), OK)) << c.defaults;
        }
        EXPECT_TRUE(Has(Command(c.line), "Load initiated")) << c.line;
        ASSERT_EQ(seen_f.httpPaths.size(), 1u) << c.line;
        EXPECT_EQ(seen_f.httpPaths[0], c.path) << c.line;
        EXPECT_EQ(seen_f.httpAddresses[0], c.address) << c.line;
        EXPECT_EQ(seen_f.httpPorts[0], c.port) << c.line;
        EXPECT_STREQ(loader_g.current.destFile, "rel.pkg");
        EXPECT_TRUE(Has(Command("load method=http server=198.18.0.9 file=b.pkg"), "Load already in progress"));
        End();
    }
}

TEST_F(loaderCmdTest, LoadByLdapAsksForTheObjectWithTheLoadsOrTheDefaultSettings)
{
    struct caseT {
        std::string defaults;  // SET LOADER line, "" for none
        std::string line;
        std::string asked;
        const char *destFile;
    };
    // 198.18.0.9 and 198.18.0.7 as numbers.
    const caseT cases[] = {
        {"", "load method=ldap server=198.18.0.9 baseobject=cn=ca,o=test destfile=ca.cer attribute=cacert",
         "3323068425:389   cn=ca,o=test 2", "ca.cer"},
        {"", "load method=ldap server=198.18.0.9 servport=1389 username=cn=r,o=test password=Pw1 "
             "baseobject=cn=ca,o=test destfile=ca.crl attribute=crl",
         "3323068425:1389 cn=r,o=test Pw1 cn=ca,o=test 1", "ca.crl"},
        {"set loader method=ldap server=198.18.0.7 servport=1636 username=u password=p baseobject=cn=x "
         "attribute=deltacrl destfile=d.crl",
         "load", "3323068423:1636 u p cn=x 4", "d.crl"},
    };
    for (const caseT &c : cases) {
        loaderPurge();
        loader_g.status = LOADER_STATUS_IDLE;
        seen_f = seenT{};
        if (!c.defaults.empty()) {
            ASSERT_TRUE(Has(Command(c.defaults), OK)) << c.defaults;
        }
        EXPECT_TRUE(Has(Command(c.line), "Load initiated")) << c.line;
        EXPECT_EQ(seen_f.ldapAsked, std::vector<std::string>{c.asked}) << c.line;
        EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING) << c.line;
        EXPECT_STREQ(loader_g.current.destFile, c.destFile);
        End();
    }
}

TEST_F(loaderCmdTest, DelayWarnsAboveTwoMinutesAndResetAbortsOnlyALoadThatRuns)
{
    std::string answer = Command("load method=http server=198.18.0.9 file=a.cfg delay=120");
    EXPECT_TRUE(Has(answer, "Load initiated, with delay"));
    EXPECT_FALSE(Has(answer, "longer than two minutes"));
    End();
    answer = Command("load method=http server=198.18.0.9 file=a.cfg delay=121");
    EXPECT_LT(answer.find("Delay until load start is longer than two minutes"), answer.find("Load initiated, with delay"));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_WAITING);
    EXPECT_TRUE(std::regex_search(Command("show loader"), std::regex("Current Load:\r\n(.*\r\n)*  Status \\.+ Waiting another 1[0-2][0-9] seconds\r\n  Bytes received \\.+ 0\r\n")));
    EXPECT_TRUE(Has(Command("reset loader"), "No load in progress, nothing to reset"));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_WAITING);
    End();

    EXPECT_TRUE(Has(Command("reset loader=now"), "A value was given for parameter LOADER, but it does not accept values"));
    ASSERT_TRUE(Has(Command("load method=http server=198.18.0.9 file=a.cfg"), "Load initiated"));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    EXPECT_TRUE(Has(Command("reset loader"), "Loader module reset, active transfers aborted"));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    // The first SHOW reports the end and sets the loader back to Idle.
    std::string shown = Command("show loader");
    EXPECT_TRUE(Has(shown, "Current Load:\r\n"));
    EXPECT_TRUE(Has(shown, Row("Status", "Load Aborted") + Row("Last Message", "Loader module reset, active transfers aborted")));
    shown = Command("show loader");
    EXPECT_TRUE(Has(shown, "Last Load:\r\n"));
    EXPECT_TRUE(Has(shown, Row("Status", "Idle")));
    EXPECT_TRUE(Has(Command("reset loader"), "No load in progress, nothing to reset"));
}

TEST_F(loaderCmdTest, UploadNamesResolveToALocalAndARemoteName)
{
    struct caseT {
        const char *file;
        const char *destName;
        const char *local;
        const char *remote;
    };
    const caseT cases[] = {
        {"boot.cfg", "boot.cfg", "boot.cfg", "boot.cfg"},
        {"flash:boot.cfg", "boot.cfg", "flash:boot.cfg", "boot.cfg"},
        {"dir/boot.cfg", "boot.cfg", "boot.cfg", "dir/boot.cfg"},
        {"flash:boot.cfg", "up/new.cfg", "flash:boot.cfg", "up/new.cfg"},
    };
    for (const caseT &c : cases) {
        loaderRequestT request{};
        std::strcpy(request.file, c.file);
        ASSERT_EQ(loaderUploadNamesResolve(&request, c.destName), 1u) << c.file;
        EXPECT_STREQ(request.destFile, c.local) << c.file;
        EXPECT_STREQ(request.file, c.remote) << c.file;
    }
    loaderRequestT request{};
    std::strcpy(request.file, (std::string(200, 'd') + "/boot.cfg").c_str());
    EXPECT_EQ(loaderUploadNamesResolve(&request, std::string(60, 'n').c_str()), 0u);
}

TEST_F(loaderCmdTest, UploadRefusalsAndTheNamesItStartsWith)
{
    Make("flash:boot.cfg", "set system name=x\r\n");
    const std::string server = " server=198.18.0.2";
    struct caseT {
        std::string line;
        std::string expected;
    };
    const caseT cases[] = {
        {"upload", "Parameter FILE not specified in default config or command"},
        {"upload method=tftp file=flash:boot.cfg", "Parameter SERVER not specified in default config or command"},
        {"upload method=tftp file=flash:gone.cfg" + server + " destfile=../up.cfg", "Invalid file name \"../up.cfg\""},
        {"upload method=tftp file=flash:nvs:boot.cfg" + server, "Invalid file name"},
        {"upload method=tftp file=flash:boot.cfg" + server, "Load not started : no IP route to the server"},
        {"upload method=zmodem asyn=0 file=flash:gone.cfg", "The specified file was not found on the system"},
    };
    for (const caseT &c : cases) {
        const std::string answer = Command(c.line);
        EXPECT_TRUE(Has(answer, c.expected)) << c.line << "\n" << answer;
        EXPECT_EQ(loader_g.status, LOADER_STATUS_IDLE) << c.line;
    }
    ASSERT_TRUE(Has(Command("set loader method=https"), OK));
    EXPECT_TRUE(Has(Command("upload file=flash:boot.cfg" + server), "The specified method is not support for file uploads"));
    EXPECT_EQ(seen_f.tftpStarts, 0u);
}

// A local interface on 198.18.0.0/24 gives the TFTP servers a route.
class loaderCmdRoutedTest : public loaderCmdTest {
protected:
    void SetUp() override
    {
        loaderCmdTest::SetUp();
        ipgipInit();
        ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 1);
        config.address = 0xC6120001;
        config.mask = 0xFFFFFF00;
        ASSERT_EQ(ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &interface_), IP_ADD_STARTED);
    }
    void TearDown() override
    {
        loaderCmdTest::TearDown();
        // Deleted, not only freed: its route goes with it, so that later
        // tests find the server unrouted again.
        if (interface_ != nullptr)
            EXPECT_EQ(ipLogIntDelete(interface_), 1u);
    }
    ipLogIntT *interface_ = nullptr;
};

TEST_F(loaderCmdRoutedTest, TftpLoadAndUploadStartWithTheirNamesAndDestination)
{
    struct caseT {
        std::string line;
        std::string answer;
        std::string sent;        // the name the TFTP client asks for or writes
        const char *destFile;    // the current load's destination (load) or local name (upload)
        uint32_t destination;
    };
    Make("flash:boot.cfg", "set system name=x\r\n");
    const caseT cases[] = {
        {"load file=dir/a.cfg server=198.18.0.2", "Load initiated", "dir/a.cfg", "a.cfg", LOADER_DEST_FLASH},
        {"load file=nvs:n.cfg server=198.18.0.2", "Load initiated", "nvs:n.cfg", "n.cfg", LOADER_DEST_NVS},
        // A DESTINATION after FILE chooses the device; before it, FILE's device stays in the name.
        {"load file=flash:f.cfg destination=nvs server=198.18.0.2", "Load initiated", "flash:f.cfg", "f.cfg",
         LOADER_DEST_NVS},
        {"load destination=nvs file=flash:f.cfg server=198.18.0.2", "", "", "", 0},
        {"upload method=tftp file=flash:boot.cfg server=198.18.0.2", "Upload initiated", "boot.cfg",
         "flash:boot.cfg", LOADER_DEST_FLASH},
        {"upload method=tftp file=flash:boot.cfg destfile=up/new.cfg server=198.18.0.2", "Upload initiated",
         "up/new.cfg", "flash:boot.cfg", LOADER_DEST_FLASH},
    };
    for (const caseT &c : cases) {
        // The GUI's entry ran before: its callback and uncounted bytes
        // are not the command's.
        ASSERT_EQ(loaderHttpLoadStart("198.18.0.2", "/gui/g.pkg", 1, "", 0, guiDone_f), 1u);
        End();
        seen_f = seenT{};
        const std::string answer = Command(c.line);
        if (c.destination == 0) {
            EXPECT_TRUE(Has(answer, "Invalid file name \"flash:f.cfg\"")) << c.line << answer;
            continue;
        }
        EXPECT_TRUE(Has(answer, c.answer)) << c.line << "\n" << answer;
        ASSERT_EQ(seen_f.tftpNames.size(), 1u) << c.line;
        EXPECT_EQ(seen_f.tftpNames[0], c.sent) << c.line;
        EXPECT_EQ(seen_f.tftpWrites[0], c.answer == "Upload initiated" ? TFTP_DIRECTION_WRITE : TFTP_DIRECTION_READ);
        EXPECT_STREQ(loader_g.current.destFile, c.destFile) << c.line;
        EXPECT_EQ(loader_g.current.destination, c.destination) << c.line;
        EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING) << c.line;
        EXPECT_EQ(loader_g.countingOff, 0u) << c.line;
        EXPECT_EQ(loader_g.requesterCallback, nullptr) << c.line;
        End();
    }
    EXPECT_TRUE(Has(Command("load file=a.cfg server=tftp.example"), "IP name server not set"));
    EXPECT_FALSE(fileExists("flash:a.cfg"));
}

// A patch image's header: type 2, release 7.8.9, version 3.
std::string PatchHeader()
{
    loaderImageHeaderT header{LOADER_TYPE_PATCH, 7, 9, 8, 3, LOADER_MODEL_NUMBER, 0};
    uint8_t bytes[LOADER_IMAGE_HEADER_SIZE];
    loaderImageHeaderEncode(&header, bytes);
    return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

TEST_F(loaderCmdTest, ShowPatchListsHeadersAndDeletePatchRemovesThem)
{
    std::string shown = Command("show patch");
    EXPECT_TRUE(Has(shown, "No patches found"));
    EXPECT_FALSE(Has(shown, "Patch files"));

    Make("flash:p1.pat", PatchHeader() + std::string(8, '\0'));
    Make("flash:short.paz", "abc");
    shown = Command("show patch");
    const std::string rule = std::string(44, '-') + "\r\n";
    EXPECT_TRUE(Has(shown, "\r\nPatch files\r\nName            Device     Size      Version\r\n" + rule)) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("p1\\.pat {8}  flash {4}  32 {6}  7\\.8\\.9-3\r\n"))) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("short\\.paz {5}  flash {4}  0         \\?\\.\\?-\\?\r\n" + rule)))
        << shown;

    EXPECT_TRUE(Has(Command("delete patch"), "Parameter PATCH requires a value"));
    EXPECT_TRUE(Has(Command("delete patch=" + std::string(25, 'p')), "Parameter PATCH, string too long; maximum length is 24"));
    EXPECT_TRUE(Has(Command("delete patch=flash:boot.cfg"), "Patch flash:boot.cfg not found"));
    EXPECT_TRUE(Has(Command("delete patch=flash:p1.pat"), OK));
    EXPECT_FALSE(fileExists("flash:p1.pat"));
    EXPECT_TRUE(Has(Command("delete patch=flash:p1.pat"), "Patch flash:p1.pat not found"));
}

TEST_F(loaderCmdTest, PatchesInTheNvsDirectoryAreListedAndDeletedWithTheirBlock)
{
    if (!nvsIsPresent())
        GTEST_SKIP() << "the board model has no NVS";
    fileDeleteMatching("flash:*.paz");
    nvsBlockT block{};
    block.blockId = LOADER_NVS_BLOCK_ID;
    block.index = 5;
    block.creatorCode = LOADER_NVS_CREATOR;
    block.size = LOADER_IMAGE_HEADER_SIZE;
    const std::string header = PatchHeader();
    ASSERT_EQ(nvsBlockCreate(&block, 1), 0u);
    ASSERT_EQ(nvsBlockWrite(&block, header.data(), static_cast<uint32_t>(header.size())), 0u);
    ASSERT_EQ(loaderNvsDirAdd("np.pat", 5), 0u);

    const std::string shown = Command("show patch");
    EXPECT_TRUE(std::regex_search(shown, std::regex("np\\.pat {8}  NVS {6}  24 {6}  7\\.8\\.9-3\r\n"))) << shown;
    EXPECT_TRUE(Has(Command("delete patch=nvs:np.pat"), OK));
    EXPECT_EQ(loaderNvsDirExists("np.pat"), 0u);
    EXPECT_NE(nvsBlockOpen(&block), 0u);
    EXPECT_TRUE(Has(Command("show patch"), "No patches found"));
}

}  // namespace
