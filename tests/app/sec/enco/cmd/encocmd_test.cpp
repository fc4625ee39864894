// The ENCO commands through the real parser and actions, with the engine
// started as the unit starts it (its processes, the key store, its thread
// resumed here as the main loop would) and the key files on the board
// model's flash: the refusals of lines whose parameters do not go
// together, the module's settings with the display and the configuration
// lines they give, debugging, the channel and counter displays, and keys
// made, listed and destroyed by command without a secret shown.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enco.h"
#include "encocmd.h"
#include "encodh.h"
#include "encoint.h"
#include "encokey.h"
#include "encopred.h"
#include "encostac.h"
#include "file_test_unit.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "mono.h"
#include "mono_app_main.h"
#include "shell_cmd_debug.h"
#include "shim_file.h"
#include "userint.h"
#include "utlprint.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";
constexpr uint32_t TEST_USER_SSH = 75;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A process of the test's in the SSL slot: any configuration is taken and
// jobs are never sent, so its channels sit UP for the displays.
uint32_t configure_f(uint32_t, const encoChannelConfigT *, void **configOut)
{
    *configOut = nullptr;
    return ENCO_RESULT_OK;
}
uint32_t process_f(uint32_t, void *, encoPacketT *, encoPacketT *, encoPacketT *) { return ENCO_RESULT_FAIL; }
uint32_t countersShown_f;
uint32_t countersCleared_f;
void countersShow_f(uint32_t handle)
{
    ++countersShown_f;
    utlPrint(handle, "\r\nTest Process Counters\r\n");
}
void countersClear_f() { ++countersCleared_f; }
const encoProcessOpsT testOps_f{configure_f, nullptr, process_f, nullptr, countersShow_f, countersClear_f};

void callback_f(uint32_t, uint32_t, uint32_t, encoPacketT *, encoPacketT *, encoPacketT *) {}

class encoCmdTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        fileDeleteMatching("flash:*.ukf");
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        encoModuleInit();
        encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
        Serve();
        countersShown_f = 0;
        countersCleared_f = 0;
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel)
            if (encoChannels_g[channel] != nullptr)
                encoChannelDetach(channel);
        Serve();
        encoStacHistoriesAllocate(0);
        encoPredHistoriesAllocate(0);
        fileDeleteMatching("flash:*.ukf");
        fileDeleteMatching("flash:*.key");
    }

    // The main loop's passes for the engine, bounded.
    static void Serve()
    {
        for (uint32_t pass = 0; encoWorkWord_g != 0 && pass < 1000000; ++pass)
            encoService();
    }
    // Runs the line and serves the engine until its work is done; what the
    // console received meanwhile.
    static std::string Run(const std::string &line)
    {
        std::string out = cmdDriverRun(line).text(16);
        Serve();
        return out + cmdDriverCollect().text(16);
    }
    static uint32_t Attach(uint32_t user, uint32_t userId)
    {
        encoChannelConfigT request{};
        request.user = user;
        request.userId = userId;
        request.maxDataLength = 1500;
        request.overhead = 16;
        request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
        request.callback = callback_f;
        request.processId = ENCO_PROCESS_SSL;
        uint32_t channel = 0;
        if (encoChannelAttach(&request, &channel) == 0)
            return 0;
        Serve();
        return channel;
    }
    static std::string ConfigLines()
    {
        const cmdDriverResultT none = cmdDriverCollect();
        (void)none;
        encoConfigWrite(16, 1);
        return cmdDriverCollect().text(16);
    }
};

TEST_F(encoCmdTest, LinesWhoseParametersDoNotGoTogetherAreRefusedAndChangeNothing)
{
    const struct {
        const char *line;
        const char *answer;
    } refused[] = {
        {"create enco type=des key=1", "Parameter not seen. KEY must precede TYPE"},
        {"create enco key=1 value=0123456789abcdef", "Parameter not seen. TYPE must precede VALUE"},
        {"create enco key=1 type=des file=a.key", "Only RSA keys can be imported/exported from/to Text files"},
        {"create enco key=1 type=rsa value=0123", "Mutually exclusive parameters on same line"},
        {"create enco key=1 type=des length=8", "Mutually exclusive parameters on same line"},
        {"create enco key=1 type=des format=hex", "Mutually exclusive parameters on same line"},
        {"create enco key=1 type=general random value=0123", "Mutually exclusive parameters on same line"},
        {"create enco key=1 type=rsa file=a.cfg", "Invalid file name \"a.cfg\""},
        {"create enco key=1 type=rsa length=100", "Specified length is invalid"},
        {"create enco key=1 type=rsa random", "One or more parameters may be missing"},
        {"create enco key=1 type=general random length=65", "Specified length is invalid"},
        {"create enco key=1 key=2", "Parameter KEY was incorrectly entered twice on the command line"},
        {"create enco key=1", "One or more parameters may be missing"},
        {"destroy enco location=flash key=1", "Parameter not seen. KEY must precede LOCATION"},
        {"add enco", "One or more parameters may be missing"},
        {"delete enco", "One or more parameters may be missing"},
        {"disable enco debugging", "Value not allowed on parameter DEBUGGING"},
        {"enable enco debugging=all compstatistics", "Mutually exclusive parameters on same line"},
        {"set enco stacchannels=2", "requires the presence of SW parameter(s)"},
        {"set enco description=abc", "Parameter not seen. KEY must precede DESCRIPTION"},
        {"set enco sw dhpriority=low", "More parameters were found on the command line than expected"},
        {"set enco dhpadding=off key=1", "More parameters were found on the command line than expected"},
        {"set enco", "One or more parameters may be missing"},
        {"show enco key channel", "More parameters were found on the command line than expected"},
        {"show enco counters debugging", "More parameters were found on the command line than expected"},
        {"show enco channel=1 counters=des", "Value not allowed on parameter COUNTERS"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.line);
        const std::string answer = Run(c.line);
        EXPECT_TRUE(Has(answer, c.answer)) << answer;
        EXPECT_FALSE(Has(answer, SUCCESS)) << answer;
    }
    // Values outside their ranges are the parser's to refuse.
    for (const char *line : {"set enco sw stacchannels=5", "set enco sw predchannels=5", "show enco channel=128",
                             "create enco key=65536 type=des random"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(Has(Run(line), SUCCESS));
    }
    EXPECT_FALSE(fileExists("flash:enc1.ukf"));
    EXPECT_EQ(encoStacChannels_g, 0u);
    EXPECT_EQ(encoPredChannels_g, 0u);
    EXPECT_EQ(encoDhPriorityGet(), ENCO_THROTTLE_DH_HIGH);
    EXPECT_EQ(encoDhPaddingGet(), 1u);
    EXPECT_EQ(encoDebug_g, 0u);
}

TEST_F(encoCmdTest, SettingsShowInTheModuleConfigurationAndOnlyChangedOnesAreWritten)
{
    const std::string start = Run("show enco");
    for (const char *line :
         {"\r\nENCO Module Configuration:\r\n  Hardware ............................... NOT PRESENT\r\n",
          "  Lowest valid channel ................... 1\r\n  Highest valid channel .................. 2047\r\n",
          "  Compression Statistics ................. DISABLED\r\n",
          "  Diffie Hellman Priority ................ HIGH\r\n",
          "  Diffie Hellman Padding ................. ON\r\n\r\n  SW Processes available\r\n",
          "    DES  - DES Encryption\r\n    3DES - Triple DES Encryption\r\n    RSA  - RSA Encryption\r\n"
          "    DH   - Diffie Hellman\r\n    SSL  - Secure Socket Layer\r\n    HMAC - Message Digest\r\n"})
        EXPECT_TRUE(Has(start, line)) << line << start;
    EXPECT_FALSE(Has(start, "STAC - Stac")) << start;
    const std::string header = ConfigLines();
    EXPECT_FALSE(Has(header, "enco")) << header;

    for (const char *line : {"set enco sw stacchannels=2", "set enco sw predchannels=1", "enable enco compstat",
                             "set enco dhpriority=medium dhpadding=off"})
        EXPECT_TRUE(Has(Run(line), SUCCESS)) << line;
    const std::string changed = Run("show enco");
    for (const char *line : {"  Compression Statistics ................. ENABLED\r\n",
                             "  Diffie Hellman Priority ................ MEDIUM\r\n",
                             "  Diffie Hellman Padding ................. OFF\r\n",
                             "  SW Processes available\r\n    STAC - Stac Compression\r\n"
                             "    PRED - Predictor Compression\r\n    DES  - DES Encryption\r\n",
                             "\r\n  Stac LZS compression performance level . 3\r\n"
                             "  Stac LZS compression footprint ......... 9989\r\n",
                             "  Stac LZS channels configured ........... 2\r\n"
                             "  Stac LZS channels available ............ 2\r\n"
                             "  Predictor channels configured .......... 1\r\n"
                             "  Predictor channels available ........... 1\r\n"})
        EXPECT_TRUE(Has(changed, line)) << line << changed;
    EXPECT_EQ(ConfigLines(), header + "set enco sw stacchannels=2\r\nset enco sw predchannels=1\r\n"
                                      "enable enco compstatistics\r\nset enco dhpadding=off\r\n"
                                      "set enco dhpriority=medium\r\n");
    EXPECT_TRUE(Has(Run("set enco dhpriority=low"), SUCCESS));
    EXPECT_TRUE(Has(ConfigLines(), "set enco dhpriority=low\r\n"));

    // Back to the start values: nothing but the header again.
    for (const char *line : {"set enco sw stacchannels=0 predchannels=0", "disable enco compstatistics",
                             "set enco dhpriority=high dhpadding=on"})
        EXPECT_TRUE(Has(Run(line), SUCCESS)) << line;
    EXPECT_EQ(ConfigLines(), header);
}

// A line that sets both counts while a STAC channel holds a history is
// refused before either process is carved again.
TEST_F(encoCmdTest, CompressionChannelCountsStayAsTheyWereWhenEitherIsRefused)
{
    ASSERT_TRUE(Has(Run("set enco sw stacchannels=1 predchannels=1"), SUCCESS));
    encoChannelConfigT request{};
    request.user = TEST_USER_SSH;
    request.userId = 1;
    request.maxDataLength = 1500;
    request.callback = callback_f;
    request.processId = ENCO_PROCESS_STAC;
    const encoStacRequestT part{0, ENCO_STAC_CHECK_NONE};
    std::memcpy(request.process, &part, sizeof part);
    uint32_t channel = 0;
    ASSERT_EQ(encoChannelAttach(&request, &channel), 1u);
    Serve();
    ASSERT_TRUE(encoStacHistoryHeld());

    EXPECT_FALSE(Has(Run("set enco sw predchannels=2 stacchannels=2"), SUCCESS));
    EXPECT_EQ(encoPredChannels_g, 1u);
    EXPECT_EQ(encoStacChannels_g, 1u);
    ASSERT_EQ(encoChannelDetach(channel), 1u);
    Serve();
    EXPECT_TRUE(Has(Run("set enco sw predchannels=2 stacchannels=2"), SUCCESS));
    EXPECT_EQ(encoPredChannels_g, 2u);
    EXPECT_EQ(encoStacChannels_g, 2u);
}

TEST_F(encoCmdTest, DebuggingOptionsAreSetClearedAndListedByTheDebugShell)
{
    EXPECT_TRUE(Has(Run("enable enco debugging=all"), SUCCESS));
    EXPECT_EQ(encoDebug_g, 0x1Fu);
    cmdDriverDiscard();
    shellDebugShow(16, ENCO_MODULE_ID);
    const std::string shown = cmdDriverCollect().text(16);
    for (const char *name : {"CHANNEL", "STACKDUMP", "ENGINE", "PKT", "TIMESTAMP"})
        EXPECT_TRUE(Has(shown, name)) << name << shown;
    EXPECT_TRUE(Has(Run("show enco channel"), "\r\nChannel Debugging Active\r\n"));

    EXPECT_TRUE(Has(Run("disable enco debugging=packet"), SUCCESS));
    EXPECT_EQ(encoDebug_g, 0x1Fu & ~ENCO_DEBUG_PKT);
    EXPECT_TRUE(Has(Run("disable enco debugging=ch"), SUCCESS));
    EXPECT_EQ(encoDebug_g, ENCO_DEBUG_STACKDUMP | ENCO_DEBUG_ENGINE | ENCO_DEBUG_TIMESTAMP);
    // The debug shell switches the rest off with the module's own line.
    cmdDriverDiscard();
    shellDebugDisable(16, ENCO_MODULE_ID);
    Serve();
    cmdDriverCollect();
    EXPECT_EQ(encoDebug_g, 0u);
    EXPECT_TRUE(Has(Run("enable enco debugging=timestamp"), SUCCESS));
    EXPECT_EQ(encoDebug_g, ENCO_DEBUG_TIMESTAMP);
}

TEST_F(encoCmdTest, ChannelDisplaysListUsedChannelsAndTellUnusedSlots)
{
    ASSERT_TRUE(encoProcessRegister(ENCO_PROCESS_SSL, &testOps_f, 1));
    const uint32_t channel = Attach(TEST_USER_SSH, 0x1234);
    ASSERT_NE(channel, 0u);

    const std::string list = Run("show enco channel");
    EXPECT_TRUE(Has(list, "\r\n  Channel  State    User UserID    MDL   pktOverhead Process\r\n  ---")) << list;
    const std::string number = std::to_string(channel);
    EXPECT_TRUE(Has(list, "  " + std::string(4 - number.size(), ' ') + number +
                              "       UP      SSH 00001234  1500    16        SSL\r\n"))
        << list;
    EXPECT_TRUE(Has(list, "  ----------------------------------------------------------------\r\n\r\n")) << list;
    EXPECT_FALSE(Has(list, "UNKNOWN")) << list;

    const std::string detail = Run("show enco channel=" + std::to_string(channel));
    EXPECT_TRUE(Has(detail, "  Maximum Data Length ............ 1500\r\n")) << detail;
    EXPECT_TRUE(Has(detail, "  User ........................... SSH\r\n")) << detail;
    EXPECT_TRUE(Has(Run("show enco channel=0"), "  Process ........................ UNKNOWN\r\n"));
    const std::string counters = Run("show enco channel=" + std::to_string(channel) + " counters");
    EXPECT_TRUE(Has(counters, "\r\nChannel Counters:\r\n")) << counters;
    EXPECT_TRUE(Has(counters, "attach good")) << counters;
    // The utility channel has slot 0 for good.
    EXPECT_TRUE(Has(Run("show enco channel=0"), "  Channel ........................    0\r\n"));

    const uint32_t unused = channel + 5;
    EXPECT_TRUE(Has(Run("show enco channel=" + std::to_string(unused)), "\r\n  Channel Unused.\r\n"));
    EXPECT_TRUE(
        Has(Run("show enco channel=" + std::to_string(unused) + " counters"), "\r\n  Channel not used.\r\n"));

    const std::string dump = Run("show enco debugging");
    EXPECT_TRUE(Has(dump, "\r\nsh enco channel=" + std::to_string(channel) + "  \r\n ")) << dump;
    EXPECT_TRUE(Has(dump, "\r\nsh enco channel=" + std::to_string(channel) + " cou \r\n ")) << dump;
    EXPECT_TRUE(Has(dump, "ENCO Queues")) << dump;
    EXPECT_FALSE(Has(dump, "sh enco channel=0 ")) << dump;
}

TEST_F(encoCmdTest, CounterGroupsAreShownAndClearedByName)
{
    ASSERT_TRUE(encoProcessRegister(ENCO_PROCESS_SSL, &testOps_f, 1));
    const std::string all = Run("show enco counters");
    EXPECT_EQ(countersShown_f, 1u);
    for (const char *title : {"Test Process Counters", "ENCO User Interface Counters", "ENCO Utility Counters",
                              "ENCO Queues"})
        EXPECT_TRUE(Has(all, title)) << title << all;
    EXPECT_EQ(Run("show enco counters=hardware"), "\r\nHardware Counters:\r\n\r\n");
    EXPECT_EQ(Run("show enco counters=mac"), "");
    EXPECT_TRUE(Has(Run("show enco counters=jobprocessing"), "Throttle yields"));
    EXPECT_TRUE(Has(Run("show enco counters=ssl"), "Test Process Counters"));

    encoUserCounters_g.attachGood = 7;
    encoUtilityCounters_g.encodeGood = 5;
    encoEngine_g.output.processed = 3;
    EXPECT_TRUE(Has(Run("reset enco counters=user"), SUCCESS));
    EXPECT_EQ(encoUserCounters_g.attachGood, 0u);
    EXPECT_EQ(encoUtilityCounters_g.encodeGood, 5u);
    EXPECT_EQ(countersCleared_f, 0u);
    EXPECT_TRUE(Has(Run("reset enco counters=all"), SUCCESS));
    EXPECT_EQ(encoUtilityCounters_g.encodeGood, 0u);
    EXPECT_EQ(encoEngine_g.output.processed, 0u);
    EXPECT_EQ(countersCleared_f, 1u);
    EXPECT_TRUE(Has(Run("reset enco"), SUCCESS));
}

TEST_F(encoCmdTest, KeysAreMadeListedAndDestroyedByCommandWithoutTheirValues)
{
    const std::string value = "0x0123456789abcdef";
    const std::string made = Run("create enco key=1 type=des value=" + value + " description=\"link key\"");
    ASSERT_TRUE(fileExists("flash:enc1.ukf")) << made;
    Run("create enco key=2 type=general random length=64");
    ASSERT_TRUE(fileExists("flash:enc2.ukf"));
    const std::string list = Run("show enco key");
    EXPECT_TRUE(Has(list, "link key")) << list;
    const std::string shown = Run("show enco key=1") + list;
    for (const std::string &secret : {value, std::string("0123 4567"), std::string("01 23 45 67")})
        EXPECT_FALSE(Has(shown, secret)) << shown;

    const std::string set = Run("set enco key=1 description=\"other\"");
    const std::string after = Run("show enco key");
    EXPECT_TRUE(Has(after, "other")) << set << after;

    Run("destroy enco key=1");
    EXPECT_FALSE(fileExists("flash:enc1.ukf"));
    // The engine keeps no keys: only the flash's copy is destroyed.
    Run("destroy enco key=2 location=engine");
    EXPECT_TRUE(fileExists("flash:enc2.ukf"));
    Run("destroy enco key=2 location=flash");
    EXPECT_FALSE(fileExists("flash:enc2.ukf"));
}

// A key's VALUE leaves no copy in the command's value area once the key is
// made: no free pool buffer holds its digits but the command queue's
// record of the line itself.
TEST_F(encoCmdTest, AKeyValueGivenByCommandIsNotLeftInFreeBuffers)
{
    const std::string digits = "5ec7e75ec7e75ec7";
    const std::string line = "create enco key=4 type=des value=0x" + digits;
    const std::string made = Run(line);
    ASSERT_TRUE(fileExists("flash:enc4.ukf")) << made;
    std::vector<void *> taken;
    uint32_t holding = 0;
    for (void *buffer = monoAppBufferTryGet(); buffer != nullptr; buffer = monoAppBufferTryGet()) {
        taken.push_back(buffer);
        std::string content(static_cast<const char *>(buffer), MONO_APP_BUFFER_USER_SIZE);
        for (char &c : content)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        holding += Has(content, digits) && !Has(content, line) ? 1 : 0;
    }
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
    EXPECT_EQ(holding, 0u);
}

// In secure mode the key commands, RESET and SHOW ENCO KEY need a security
// officer: a session without one changes and shows nothing, while the
// module's own displays still answer.
TEST_F(encoCmdTest, InSecureModeKeyCommandsAndResetNeedASecurityOfficer)
{
    Run("create enco key=3 type=des random");
    ASSERT_TRUE(fileExists("flash:enc3.ukf"));
    encoUserCounters_g.attachGood = 7;
    userMessagesInstall();
    monoAppSecurityMode_g = 1;
    const std::string answers = Run("create enco key=1 type=des random") + Run("destroy enco key=3") +
                                Run("reset enco counters=user") + Run("set enco key=3 description=x");
    const std::string keys = Run("show enco key");
    const std::string shown = Run("show enco");
    monoAppSecurityMode_g = 0;
    EXPECT_FALSE(Has(answers, SUCCESS)) << answers;
    EXPECT_TRUE(Has(answers, "Invalid port - command not executed")) << answers;
    EXPECT_TRUE(Has(keys, "No user is logged in, can not enter security commands")) << keys;
    EXPECT_FALSE(fileExists("flash:enc1.ukf"));
    EXPECT_TRUE(fileExists("flash:enc3.ukf"));
    EXPECT_EQ(encoUserCounters_g.attachGood, 7u);
    EXPECT_FALSE(Has(keys, "   ID  Type")) << keys;
    EXPECT_TRUE(Has(shown, "ENCO Module Configuration:")) << shown;
}

std::string Shell(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char chunk[256];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) != 0;)
        out.append(chunk, got);
    pclose(pipe);
    return out;
}

// The upper-case hex digits of a text, everything else left out.
std::string HexDigits(const std::string &text)
{
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)) != 0)
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digits;
}

// The RSA path from the command line: a key generated on the engine's
// thread, its public key exported as PKCS #1 DER, which openssl reads with
// the modulus SHOW ENCO KEY shows.
TEST_F(encoCmdTest, AnRsaKeyGeneratedByCommandExportsTheModulusItShows)
{
    const std::string made = Run("create enco key=1 type=rsa length=512");
    ASSERT_TRUE(fileExists("flash:enc1.ukf")) << made;
    EXPECT_TRUE(Has(made, "RSA Key generation process completed")) << made;
    const std::string exported = Run("create enco key=1 type=rsa file=k1.key format=pkcs");
    const std::string der = Content("flash:k1.key");
    ASSERT_GT(der.size(), 64u) << exported;

    char pattern[] = "/tmp/encocmd_rsa_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / "k1.der", std::ios::binary) << der;
    const std::string openssl = Shell("openssl rsa -pubin -inform DER -RSAPublicKey_in -noout -modulus -in " +
                                      (dir / "k1.der").string() + " 2>&1");
    std::filesystem::remove_all(dir);
    ASSERT_EQ(openssl.rfind("Modulus=", 0), 0u) << openssl;
    const std::string modulus = HexDigits(openssl.substr(8));
    ASSERT_EQ(modulus.size(), 128u) << openssl;
    const std::string shown = Run("show enco key=1");
    EXPECT_TRUE(Has(HexDigits(shown), modulus)) << shown << openssl;
}

TEST_F(encoCmdTest, TheGuiObjectsGiveFreeKeyIdsAndEachKeysIdAndTypeButNoValue)
{
    bool served = false;
    std::vector<guiTestObjectT> objects = guiTestObjects(ENCO_MODULE_ID, 2, &served);
    ASSERT_TRUE(served);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(objects[0].fields.size(), 2u);
    EXPECT_EQ(guiTestNumber(objects[0].fields[0]), 0u);
    EXPECT_EQ(guiTestNumber(objects[0].fields[1]), 1u);

    for (const char *line : {"create enco key=1 type=des value=0x0123456789abcdef",
                             "create enco key=2 type=general random length=16",
                             "create enco key=4 type=3desouter random"})
        Run(line);
    objects = guiTestObjects(ENCO_MODULE_ID, 2);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(guiTestNumber(objects[0].fields[1]), 3u);

    objects = guiTestObjects(ENCO_MODULE_ID, 3, &served);
    ASSERT_TRUE(served);
    ASSERT_EQ(objects.size(), 3u);
    const uint32_t ids[] = {1, 2, 4};
    for (uint32_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(objects[index].fields.size(), 3u);
        EXPECT_EQ(guiTestNumber(objects[index].fields[0]), ids[index]);
        EXPECT_EQ(objects[index].fields[1].field, 104u);
        EXPECT_EQ(guiTestNumber(objects[index].fields[1]), ids[index]);
        EXPECT_EQ(objects[index].fields[2].field, 107u);
    }
    EXPECT_TRUE(Has(objects[0].fields[2].text, "DES")) << objects[0].fields[2].text;
    guiTestObjects(ENCO_MODULE_ID, 1, &served);
    EXPECT_TRUE(served);
    EXPECT_EQ(encoGuiHandler(4), 0u);
    EXPECT_TRUE(guiTestObjects(ENCO_MODULE_ID, 4, &served).empty());
    EXPECT_FALSE(served);
}

}  // namespace
