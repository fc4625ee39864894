// The NTP commands through the command processor: their messages, the
// parameter errors, the configuration lines and PURGE NTP.
#include <string>
#include <vector>

#include "gui_objects_read.h"
#include "guiobject.h"
#include "ntp_fixture.h"

namespace {

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::string Config()
{
    cmdDriverCollect();
    ntpConfigWrite(16, 1);
    return cmdDriverCollect().text(16);
}

TEST_F(ntpTest, CommandMessages)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"ADD NTP PEER=198.18.1.2", "NTP is not enabled"},
        {"ADD NTP PEER=198.18.1.9", "Only one peer is allowed"},
        {"ENABLE NTP", "Operation successful"},
        {"ENABLE NTP", "NTP module is already enabled"},
        {"RESET NTP", "Operation successful"},
        {"DISABLE NTP", "Operation successful"},
        {"DISABLE NTP", "NTP module is already disabled"},
        {"RESET NTP", "NTP is not enabled"},
        {"ADD NTP", "PEER parameter must be specified, and nothing else"},
        {"DELETE NTP", "PEER parameter must be specified, and nothing else"},
        {"ADD NTP PEER=198.18.1.9 UTCOFFSET=EST", "PEER parameter must be specified, and nothing else"},
        {"ADD NTP PEER=198.18.1.9 PEER=198.18.1.8", "incorrectly entered twice"},
        {"ENABLE NTP PEER=198.18.1.9", "No other parameter is required"},
        {"SHOW NTP UTCOFFSET=EST", "No other parameter is required"},
        {"PURGE NTP PEER=198.18.1.9", "No other parameter is required"},
        {"SET NTP UTCOFFSET=XYZ", "Invalid zone or time for UTC offset"},
        {"SET NTP UTCOFFSET=+25:61:00", "Invalid zone or time for UTC offset"},
        {"DELETE NTP PEER=198.18.1.7", "Specified peer does not exist"},
        {"DELETE NTP PEER=198.18.1.2", "Operation successful"},
        {"ADD NTP PEER=198.18.1.9", "NTP is not enabled"},
    };
    for (const caseT &each : cases) {
        const std::string text = Run(each.line);
        EXPECT_TRUE(Has(text, each.message)) << each.line << ": " << text;
    }
    EXPECT_TRUE(Has(Run("SHOW NTP"), "\r\nConfigured Peer\r\n----------------\r\n198.18.1.9\r\n"));
}

TEST_F(ntpTest, ConfigurationLinesAndPurge)
{
    Run("ADD NTP PEER=198.18.1.2");
    EXPECT_FALSE(Has(Config(), "enable ntp"));
    Run("ENABLE NTP");
    const std::string config = Config();
    EXPECT_TRUE(Has(config, "enable ntp\r\n")) << config;
    EXPECT_TRUE(Has(config, "add ntp peer=198.18.1.2\r\n")) << config;
    std::string shown = Run("SHOW NTP");
    EXPECT_TRUE(Has(shown, "\r\n-------------------------\r\nNTP Module Configurations\r\n-------------------------\r\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "Status         : ENABLED\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Host Address   : 198.18.1.1\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Packets Sent          : 0000000001\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Packets Received      : 0000000000\r\n")) << shown;

    EXPECT_TRUE(Has(Run("PURGE NTP"), "Operation successful"));
    const std::string purged = Config();
    EXPECT_FALSE(Has(purged, "ntp peer")) << purged;
    EXPECT_FALSE(Has(purged, "enable ntp")) << purged;
    shown = Run("SHOW NTP");
    EXPECT_TRUE(Has(shown, "Status         : DISABLED\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "No peer is defined.\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Host Address   : 0.0.0.0\r\n")) << shown;
}

// The fields of the module's one GUI object by number, as the page shows them.
std::vector<std::string> GuiFields()
{
    EXPECT_EQ(ntpGuiDispatch(2), 0u);
    bool served = false;
    const std::vector<guiTestObjectT> objects = guiTestObjects(NTP_MODULE_ID, 1, &served);
    EXPECT_TRUE(served);
    EXPECT_EQ(objects.size(), 1u);
    std::vector<std::string> fields(15, "<none>");
    if (objects.empty())
        return fields;
    EXPECT_EQ(objects[0].module, NTP_MODULE_ID);
    for (const guiTestFieldT &field : objects[0].fields)
        if (field.field < fields.size())
            fields[field.field] = field.text;
    return fields;
}

TEST_F(ntpTest, GuiObject)
{
    std::vector<std::string> fields = GuiFields();
    EXPECT_EQ(fields[1], "0");
    EXPECT_EQ(fields[3], "<none>");
    EXPECT_EQ(fields[12], "-");
    EXPECT_EQ(fields[14], "1");

    const ntpTestSentT request = Start();
    Deliver(ntpTestEncode(Answer(request, -(int64_t{5} << 32) - (int64_t{1} << 31))), NTP_TEST_PEER);
    fields = GuiFields();
    EXPECT_EQ(fields[1], "1");
    EXPECT_EQ(fields[2], "198.18.1.1");
    EXPECT_EQ(fields[3], "198.18.1.2");
    EXPECT_EQ(fields[4] + "." + fields[5] + "." + fields[6] + "." + fields[7], "198.18.1.2");
    EXPECT_EQ(fields[8] + ":" + fields[9] + ":" + fields[10] + fields[11], "0:0:0+");
    // 12:00:00.50 - 5.50 s at the clock's phase of .50: 11:59:54.50.
    EXPECT_EQ(fields[12], "11:59:54 on 01-Jun-2026\r\n");
    EXPECT_EQ(fields[13], "-5.50\r\n");
    EXPECT_EQ(fields[14], "0");
}

}  // namespace
