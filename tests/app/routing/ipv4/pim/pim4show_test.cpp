// PIM's display helpers that a booted unit without multicast state cannot
// show: the output-interface list wrapping after 66 characters onto lines
// indented by 35 spaces, and the debug option names of SHOW PIM DEBUG and of
// the common debug display.
#include <gtest/gtest.h>

#include <string>

#include "pim4cmd.h"
#include "pim4int.h"

namespace {

constexpr utlPrintHandleT OUT = 0x1F10;

std::string Taken() { return utlPrintCaptureTake(OUT); }

TEST(Pim4ShowList, EmptyIsNoneAndALongListWrapsAfter66CharactersIndented35)
{
    Taken();
    pim4ShowListT empty{OUT, 35, 0};
    pim4ShowListEnd(&empty);
    EXPECT_EQ(Taken(), "None\r\n");

    pim4ShowListT list{OUT, 35, 0};
    for (int vid = 1001; vid <= 1008; ++vid)
        pim4ShowListAdd(&list, ("vlan" + std::to_string(vid)).c_str());
    pim4ShowListEnd(&list);
    // 35 + "vlan1001" and three more ", vlanNNNN" reach 73 > 66: the fifth
    // name begins the next line.
    const std::string indent(35, ' ');
    EXPECT_EQ(Taken(), "vlan1001, vlan1002, vlan1003, vlan1004\r\n" + indent +
                           "vlan1005, vlan1006, vlan1007, vlan1008\r\n");
}

TEST(Pim4ShowDebug, OptionNamesAsShown)
{
    const struct {
        uint32_t flags;
        const char *shown;
    } cases[] = {
        {0, "None"},
        {PIM4_DEBUG_ALL, "All"},
        {PIM4_DEBUG_ALL | PIM4_DEBUG_DEVELOP, "All + Develop"},
        {PIM4_DEBUG_DEVELOP, "Develop"},
        {PIM4_DEBUG_REGISTER_TRACE, "Register"},
        {PIM4_DEBUG_HELLO | PIM4_DEBUG_BSR | PIM4_DEBUG_DEVELOP, "Hello, BSR, Develop"},
        {PIM4_DEBUG_MROUTE, ""},
        {PIM4_DEBUG_ALL | PIM4_DEBUG_MROUTE, "All"},
    };
    for (const auto &one : cases) {
        char names[160];
        pim4DebugNamesFormat(names, sizeof names, one.flags);
        EXPECT_STREQ(names, one.shown) << std::hex << one.flags;
    }
    char small[6];
    pim4DebugNamesFormat(small, sizeof small, PIM4_DEBUG_HELLO | PIM4_DEBUG_JOIN);
    EXPECT_STREQ(small, "Hello");
}

TEST(Pim4ShowDebug, ModuleDisplayListsTheOptionsAndOffClearsThem)
{
    Taken();
    pim4Global_g.debugFlags = 0;
    EXPECT_EQ(pim4DebugModuleShow(OUT), 0u);
    EXPECT_EQ(Taken(), "");
    pim4Global_g.debugFlags = PIM4_DEBUG_MROUTE | PIM4_DEBUG_REGISTER_TRACE;
    pim4Global_g.debugDevelop = 0;
    EXPECT_EQ(pim4DebugModuleShow(OUT), 1u);
    EXPECT_EQ(Taken(), "\r\n  PIM4\r\n  " + std::string(76, '-') +
                           "\r\n    PIM4 Debug Options Enabled: \r\n      register\r\n      mroute\r\n");
    pim4Global_g.debugFlags = PIM4_DEBUG_ALL | PIM4_DEBUG_DEVELOP;
    pim4Global_g.debugDevelop = 1;
    pim4DebugModuleShow(OUT);
    EXPECT_NE(Taken().find("      all\r\n"), std::string::npos);
    pim4DebugModuleOff();
    EXPECT_EQ(pim4Global_g.debugFlags, 0u);
    EXPECT_EQ(pim4Global_g.debugDevelop, 0u);
}

}  // namespace
