// The GUI's debug traces: a trace prints only under its option, to the
// session that last enabled an option, and secret values print masked.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "guidebug.h"
#include "guimain.h"

namespace {

constexpr uint32_t SESSION_A = 20;
constexpr uint32_t SESSION_B = 21;

class guiDebugTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        guiDebugInit();
    }
    void TearDown() override { guiDebugInit(); }
    static std::string Printed(uint32_t handle) { return cmdDriverCollect().text(handle); }
};

TEST_F(guiDebugTest, TracesPrintUnderTheirOptionToTheLastEnablingSession)
{
    guiDebugPrint(GUI_DEBUG_IF, "off %u", 1u);
    guiDebugOptionsAdd(GUI_DEBUG_IF, SESSION_A);
    guiDebugPrint(GUI_DEBUG_IF, "if %u", 2u);
    guiDebugPrint(GUI_DEBUG_VARIABLE, "variable %u", 3u);
    guiDebugPrint(GUI_DEBUG_ALL, "any %u", 4u);
    EXPECT_EQ(Printed(SESSION_A), "if 2any 4");

    // A second session takes the traces over; removing an option keeps it.
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, SESSION_B);
    guiDebugOptionsRemove(GUI_DEBUG_IF);
    EXPECT_FALSE(guiDebugEnabled(GUI_DEBUG_IF));
    guiDebugPrint(GUI_DEBUG_IF, "if");
    guiDebugPrint(GUI_DEBUG_VARIABLE, "variable");
    const cmdDriverResultT printed = cmdDriverCollect();
    EXPECT_EQ(printed.text(SESSION_A), "");
    EXPECT_EQ(printed.text(SESSION_B), "variable");

    // Another session closing changes nothing; the receiving one closing
    // sends the traces to the console with the options kept.
    guiDebugOutputClosed(SESSION_A);
    guiDebugPrint(GUI_DEBUG_VARIABLE, "still");
    EXPECT_EQ(Printed(SESSION_B), "still");
    guiDebugOutputClosed(SESSION_B);
    guiDebugPrint(GUI_DEBUG_VARIABLE, "console");
    EXPECT_EQ(Printed(GUI_DEBUG_HANDLE_DEFAULT), "console");

    guiDebugOptionsRemove(GUI_DEBUG_ALL);
    EXPECT_FALSE(guiDebugEnabled(GUI_DEBUG_ALL));
}

TEST_F(guiDebugTest, ValuesOfSecretNamesPrintMasked)
{
    struct caseT {
        const char *name;
        const char *shown;
    };
    const caseT cases[] = {
        {"userPassword", "********"}, {"sslKey", "********"},    {"Secret", "********"},
        {"snmpCommunity", "********"}, {"pa", "********"},        {"portName", "value"},
        {"vlanId", "value"},           {"", "value"},             {nullptr, "value"},
    };
    for (const caseT &c : cases)
        EXPECT_STREQ(guiDebugValue(c.name, "value"), c.shown) << (c.name != nullptr ? c.name : "(none)");
    EXPECT_STREQ(guiDebugValue("name", nullptr), "");
}

}  // namespace
