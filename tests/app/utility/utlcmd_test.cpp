// The command line: keyword matching, the tokenizer, the walk's stack and
// privilege checks and the command line's own commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmd.h"
#include "cmd_driver.h"
#include "sysmod.h"
#include "utlcmd.h"

namespace {

utlTokenT tokenOf(const char *text)
{
    return utlTokenT{text, static_cast<uint32_t>(std::strlen(text))};
}

std::string verbOf(const char *word)
{
    const utlTokenT token = tokenOf(word);
    const utlCmdEntryT *entry = utlCmdEntryMatch(&token, utlCmdVerbTable_g);
    return entry == nullptr ? std::string("-") : std::string(utlCmdKeywordText(entry->keyword));
}

TEST(UtlCmdMatch, VerbAbbreviationsFollowTheFirstMatchRule)
{
    EXPECT_EQ(verbOf("DISC"), "DISCONNECT");
    EXPECT_EQ(verbOf("dis"), "DISABLE");
    EXPECT_EQ(verbOf("D"), "DISCONNECT");
    EXPECT_EQ(verbOf("LOGO"), "LOGOFF");
    EXPECT_EQ(verbOf("DE"), "-");
    EXPECT_EQ(verbOf("DISABLEX"), "-");
    EXPECT_EQ(verbOf("SHOWX"), "-");
    EXPECT_EQ(verbOf(""), "-");
    int count = 0;
    for (const utlCmdEntryT *entry = utlCmdVerbTable_g; entry->keyword != nullptr; ++entry) {
        ++count;
    }
    EXPECT_EQ(count, 37);
}

TEST(UtlCmdMatch, EmptyKeywordsPrefixesAndReverseLookUp)
{
    const utlCmdEntryT table[] = {
        {"\003ABC", 1, 0, UTL_CMD_KIND_NONE, 0, "", nullptr},
        {"", 1, 0, UTL_CMD_KIND_NONE, 0, "", nullptr},
        {nullptr, 0, 0, 0, 0, nullptr, nullptr},
    };
    const utlTokenT empty = tokenOf("");
    const utlTokenT other = tokenOf("XYZ");
    EXPECT_EQ(utlCmdEntryMatch(&empty, table), &table[1]);  // "<enter>" matches only the empty token
    EXPECT_EQ(utlCmdEntryMatch(&other, table), nullptr);
    const utlTokenT longer = tokenOf("abcd");
    EXPECT_FALSE(utlCmdTokenMatches(&longer, "\003ABC", 1));
    EXPECT_TRUE(utlCmdTokenMatches(&longer, "\003ABC", 0));   // keyword leading part of the token
    EXPECT_TRUE(utlCmdTokenMatches(&other, "", 0));           // catch-all

    const utlKeywordT keywords[] = {{"\002ONE", 1, 0, 7}, {"\002UNO", 1, 0, 7}, {nullptr, 0, 0, 0}};
    EXPECT_STREQ(utlCmdKeywordNameGet(7, keywords), "ONE");
    EXPECT_EQ(utlCmdKeywordMatch(&empty, keywords), nullptr);
    const utlTokenT un = tokenOf("un");
    EXPECT_EQ(utlCmdKeywordMatch(&un, nullptr), nullptr);
    EXPECT_EQ(utlCmdKeywordMatch(&un, keywords), &keywords[1]);

    const utlCmdPrefixT prefixes[] = {{"\004PORT", 1}, {"\003VLAN", 2}, {nullptr, 0}};
    const utlTokenT port = tokenOf("port1.0.3");
    const utlTokenT vla = tokenOf("vla");
    const utlTokenT po = tokenOf("po");
    EXPECT_EQ(utlCmdPrefixTableMatch(&port, prefixes), &prefixes[0]);
    EXPECT_EQ(utlCmdPrefixTableMatch(&vla, prefixes), &prefixes[1]);
    EXPECT_EQ(utlCmdPrefixTableMatch(&po, prefixes), nullptr);
}

// One tokenizer call on a line.
struct tokenCaseT {
    const char *line;
    int32_t result;
    uint16_t error;
    uint32_t end;
    const char *keyword;
    const char *value;
    uint16_t op;
};

TEST(UtlCmdToken, ItemsErrorsAndEnds)
{
    const tokenCaseT cases[] = {
        {"SHOW ?\r", 1, 0, UTL_CMD_END_MORE, "SHOW", "", 0},
        {" ?\r", 0, UTL_CMD_ERR_END_OF_LINE, UTL_CMD_END_KEYWORD_HELP, "", "", 0},
        {"SH?\r", 1, 0, UTL_CMD_END_KEYWORD_HELP, "SH", "", 0},
        {"SH\t\r", 1, 0, UTL_CMD_END_KEYWORD_TAB, "SH", "", 0},
        {"A?B\r", 1, 0, UTL_CMD_END_LINE, "A?B", "", 0},
        {"A!B\r", 0, UTL_CMD_ERR_INVALID_SEPARATOR, UTL_CMD_END_MORE, "A", "", 0},
        {"A<>5\r", 1, 0, UTL_CMD_END_LINE, "A", "5", UTL_CMD_OP_NOT_EQUAL},
        {"A>=5\r", 1, 0, UTL_CMD_END_LINE, "A", "5", UTL_CMD_OP_GREATER_EQUAL},
        {"A<=5 B\r", 1, 0, UTL_CMD_END_MORE, "A", "5", UTL_CMD_OP_LESS_EQUAL},
        {"A<5\r", 1, 0, UTL_CMD_END_LINE, "A", "5", UTL_CMD_OP_LESS},
        {"A=5?\r", 1, 0, UTL_CMD_END_VALUE_HELP, "A", "5", 0},
        {"NAME=\"a b\"\r", 1, 0, UTL_CMD_END_LINE, "NAME", "a b", 0},
        {"NAME=\"a b\r", 0, UTL_CMD_ERR_NO_CLOSING_QUOTE, UTL_CMD_END_MORE, "NAME", "a b", 0},
        {"NAME=\"a\"b\r", 0, UTL_CMD_ERR_IMBEDDED_QUOTE, UTL_CMD_END_MORE, "NAME", "a", 0},
        {"\"a b\"=c\r", 1, 0, UTL_CMD_END_LINE, "a b", "c", 0},
        {"= 1.2.3.4\r", 0, UTL_CMD_ERR_LEADING_SEPARATOR, UTL_CMD_END_MORE, "", "", 0},
        {"\r", 0, UTL_CMD_ERR_END_OF_LINE, UTL_CMD_END_LINE, "", "", 0},
        // Lines that lost their CR end at NUL.
        {"SHOW", 1, 0, UTL_CMD_END_LINE, "SHOW", "", 0},
        {"A=\"open", 0, UTL_CMD_ERR_NO_CLOSING_QUOTE, UTL_CMD_END_MORE, "A", "open", 0},
        {"", 0, UTL_CMD_ERR_END_OF_LINE, UTL_CMD_END_LINE, "", "", 0},
    };
    for (const tokenCaseT &c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        cmdContextT context{};
        context.line = line.data();
        utlCmdItemT item;
        EXPECT_EQ(utlCmdTokenGet(&context, &item), c.result);
        EXPECT_EQ(item.error, c.error);
        EXPECT_EQ(item.end, c.end);
        EXPECT_EQ(std::string(item.par.strPt, item.par.length), c.keyword);
        if (c.result == 1) {
            EXPECT_EQ(std::string(item.value.strPt, item.value.length), c.value);
            EXPECT_EQ(item.op, c.op);
        }
        EXPECT_LE(context.line, line.data() + line.size());
    }
}

TEST(UtlCmdToken, SecondItemOfASpacedAssignmentIsALeadingSeparator)
{
    std::string line = "IP = 1.2.3.4\r";
    cmdContextT context{};
    context.line = line.data();
    utlCmdItemT item;
    ASSERT_EQ(utlCmdTokenGet(&context, &item), 1);
    EXPECT_EQ(std::string(item.par.strPt, item.par.length), "IP");
    EXPECT_EQ(utlCmdTokenGet(&context, &item), 0);
    EXPECT_EQ(item.error, UTL_CMD_ERR_LEADING_SEPARATOR);
}

TEST(UtlCmdToken, ValueReadAndKeyValueSplitter)
{
    std::string line = "  5 NEXT=1\r";
    cmdContextT context{};
    context.line = line.data();
    utlCmdItemT item{};
    ASSERT_TRUE(utlCmdValueRead(&context, &item));
    EXPECT_EQ(std::string(item.value.strPt, item.value.length), "5");
    item = utlCmdItemT{};
    char *before = context.line;
    EXPECT_FALSE(utlCmdValueRead(&context, &item));  // a keyword=value word is left alone
    EXPECT_EQ(context.line, before);

    std::string quoted = "\"\"\r";
    context.line = quoted.data();
    item = utlCmdItemT{};
    EXPECT_TRUE(utlCmdValueRead(&context, &item));  // a quoted empty value counts
    EXPECT_EQ(item.error, UTL_CMD_ERR_QUOTED);

    const char options[] = "rate=10 name=\"a b\" flag\r";
    utlCmdKeyValueT record{};
    record.linePt = options;
    ASSERT_EQ(utlCmdKeyValueGet(&record), 1);
    EXPECT_EQ(std::string(record.value.strPt, record.value.length), "10");
    ASSERT_EQ(utlCmdKeyValueGet(&record), 1);
    EXPECT_EQ(std::string(record.value.strPt, record.value.length), "a b");
    ASSERT_EQ(utlCmdKeyValueGet(&record), 1);
    EXPECT_EQ(std::string(record.keyword.strPt, record.keyword.length), "flag");
    EXPECT_EQ(record.value.length, 0u);
    EXPECT_EQ(utlCmdKeyValueGet(&record), 0);
    EXPECT_EQ(record.status, 0u);
    record.linePt = "=x\r";
    EXPECT_EQ(utlCmdKeyValueGet(&record), 0);
    EXPECT_EQ(record.status, 2u);
    record.linePt = "a=\"x\"y\r";
    EXPECT_EQ(utlCmdKeyValueGet(&record), 0);
    EXPECT_EQ(record.status, 3u);
    record.linePt = "a=\"x\r";
    EXPECT_EQ(utlCmdKeyValueGet(&record), 0);
    EXPECT_EQ(record.status, 1u);
}

// Walks through the processor step.
class UtlCmdWalk : public cmdDriverTest {};

TEST_F(UtlCmdWalk, UnknownVerbsAndMissingParameters)
{
    for (const char *line : {"DE", "DISABLEX", "SHOWX"}) {
        SCOPED_TRACE(line);
        const cmdDriverResultT result = cmdDriverRun(line);
        EXPECT_EQ(result.walkResult, UTL_CMD_WALK_UNKNOWN);
        EXPECT_NE(result.text().find("(3035256)"), std::string::npos) << result.text();
        EXPECT_NE(result.text().find(line), std::string::npos);
    }
    const cmdDriverResultT system = cmdDriverRun("SET SYSTEM");
    EXPECT_EQ(system.walkResult, UTL_CMD_WALK_REPORTED);
    EXPECT_NE(system.text().find("(3034007)"), std::string::npos) << system.text();
}

// A command the image does not have yet answers with a numbered error
// naming the module when the module is not built, a plain one when it is;
// help on it prints no error. The verb table holds no such entry now, so a
// table of the test's own stands for it.
TEST_F(UtlCmdWalk, CommandsNotInTheImageAnswerWithAnError)
{
    constexpr uint8_t FIREWALL = 77;  // a module this image does not build
    constexpr uint8_t SSH = 75;       // built, but without the command
    const utlCmdEntryT table[] = {
        {"\004WALL", 1, 0x00, UTL_CMD_KIND_RECORD, FIREWALL, "A command of a module not built", nullptr},
        {"\004TUNNEL", 1, 0x00, UTL_CMD_KIND_RECORD, SSH, "A command its module lacks", nullptr},
        {nullptr, 0, 0, 0, 0, nullptr, nullptr},
    };
    const struct {
        const char *line;
        uint32_t mode;
        const char *expected;  // "" for no output
    } cases[] = {
        {"wall 1.2.3.4\r", CMD_MODE_EXECUTE, "Error (3077078): Firewall module unavailable on this product"},
        {"tunnel 1.2.3.4\r", CMD_MODE_EXECUTE, "Error (3075090): Command unavailable on this product"},
        {"wall ?\r", CMD_MODE_HELP, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        cmdDriverDiscard();
        char line[32];
        std::strcpy(line, c.line);
        cmdContextT context{};
        context.line = line;
        context.handle = 16;
        context.privilege = 2;
        context.mode = c.mode;
        context.module = CMD_MODULE_COMMAND_HANDLER;
        utlCmdItemT item{};
        EXPECT_EQ(cmdServiceSelectTable(&context, table, &item), UTL_CMD_WALK_REPORTED);
        const std::string text = cmdDriverCollect().text();
        if (c.expected[0] == '\0')
            EXPECT_EQ(text.find("unavailable"), std::string::npos) << text;
        else
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

TEST_F(UtlCmdWalk, OperatorOnAVerbIsAnInvalidSeparator)
{
    const cmdDriverResultT result = cmdDriverRun("SHOW>X");
    EXPECT_EQ(result.walkResult, UTL_CMD_WALK_NO_ITEM);
    EXPECT_NE(result.text().find("(3035006)"), std::string::npos) << result.text();
    EXPECT_NE(result.text().find("invalid separator"), std::string::npos);
}

TEST_F(UtlCmdWalk, BadHostPrefixIsReportedThenNotApplicable)
{
    const cmdDriverResultT result = cmdDriverRun("300: show command history");
    const std::string text = result.text();
    const size_t invalid = text.find("068): Parameter hostid:, contains an invalid number");
    const size_t notHere = text.find("(1034097)");
    ASSERT_NE(invalid, std::string::npos) << text;
    ASSERT_NE(notHere, std::string::npos) << text;
    EXPECT_LT(invalid, notHere);
}

TEST_F(UtlCmdWalk, SetCommandAssignmentOperator)
{
    cmdDriverResultT result = cmdDriverRun("set command assignmentoperator=spaceorequal");
    EXPECT_EQ(result.walkResult, UTL_CMD_WALK_DONE);
    EXPECT_NE(result.text().find("Info (1035003): Operation successful."), std::string::npos) << result.text();
    EXPECT_EQ(utlCmdAssignOperator_g, UTL_CMD_ASSIGN_SPACE_OR_EQUAL);
    utlCmdConfigWrite(16, 1);
    result = cmdDriverCollect();
    EXPECT_NE(result.text().find("set command assignmentoperator=spaceorequal\r\n"), std::string::npos)
        << result.text();

    result = cmdDriverRun("set command");
    EXPECT_NE(result.text().find("(3035059)"), std::string::npos) << result.text();
    result = cmdDriverRun("set command assign=equal");
    EXPECT_EQ(utlCmdAssignOperator_g, UTL_CMD_ASSIGN_EQUAL);
    result = cmdDriverRun("set command assign=equal assign=equal");
    EXPECT_NE(result.text().find("(3035000)"), std::string::npos) << result.text();
    result = cmdDriverRun("show command");
    EXPECT_NE(result.text().find("(3035059)"), std::string::npos) << result.text();
    result = cmdDriverRun("show command history");
    EXPECT_EQ(result.walkResult, UTL_CMD_WALK_DONE);
    EXPECT_EQ(result.text(), "");
    // SET COMMAND is a level-2 command.
    cmdDriverLineT user;
    user.privilege = 0;
    result = cmdDriverRun("set command assign=equal", user);
    EXPECT_NE(result.text().find("(3035014)"), std::string::npos) << result.text();
}

// A tree shaped like the system's stacked commands, walked directly.
int handlerCalls_g = 0;
int32_t countingHandler(cmdContextT *, const utlCmdEntryT *, utlCmdItemT *)
{
    ++handlerCalls_g;
    return 0;
}

const utlCmdEntryT stackTable_t[] = {
    {"\005STACK", 1, 0x52, UTL_CMD_KIND_HANDLER, 34, "Stack", countingHandler},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};
const utlCmdEntryT disableStackTable_t[] = {
    {"\005STACK", 1, 0x32, UTL_CMD_KIND_HANDLER, 34, "Stack", countingHandler},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};
const utlCmdEntryT verbs_t[] = {
    {"\003ADD", 1, 0x02, UTL_CMD_KIND_TABLE, 0, "Add", stackTable_t},
    {"\003COPY", 1, 0x82, UTL_CMD_KIND_HANDLER, 36, "Copy", countingHandler},
    {"\003DISABLE", 1, 0x02, UTL_CMD_KIND_TABLE, 0, "Disable", disableStackTable_t},
    {"\004PING", 1, 0x60, UTL_CMD_KIND_HANDLER, 58, "Ping", countingHandler},
    {"\004SECRET", 1, 0x03, UTL_CMD_KIND_HANDLER, 0, "Hidden", countingHandler},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

struct walkRunT {
    uint32_t result;
    std::string text;
};

walkRunT walk(const char *text, bool script, uint32_t hosts, uint8_t privilege = 2)
{
    std::string line = std::string(text) + "\r";
    cmdContextT context{};
    context.line = line.data();
    context.handle = 16;
    context.privilege = privilege;
    context.module = CMD_MODULE_COMMAND_HANDLER;
    context.cmdFromScript = script ? 1 : 0;
    context.mode = CMD_MODE_EXECUTE;
    context.cmdHostNumListLen = hosts;
    utlCmdItemT item{};
    const uint32_t result = cmdServiceSelectTable(&context, verbs_t, &item);
    return walkRunT{result, cmdDriverCollect().text()};
}

TEST_F(UtlCmdWalk, StackChecks)
{
    handlerCalls_g = 0;
    walkRunT run = walk("DISABLE STACK", true, 0);
    EXPECT_NE(run.text.find("(3035125)"), std::string::npos) << run.text;
    EXPECT_EQ(handlerCalls_g, 0);
    run = walk("ADD STACK", true, 0);
    EXPECT_EQ(handlerCalls_g, 1);
    EXPECT_EQ(run.text, "");

    stkApiEnabledSet(true);
    run = walk("PING", false, 0);
    EXPECT_NE(run.text.find("(3035094)"), std::string::npos) << run.text;
    run = walk("PING", false, 1);
    EXPECT_EQ(handlerCalls_g, 2);
    run = walk("COPY", false, 2);
    EXPECT_NE(run.text.find("(3035100)"), std::string::npos) << run.text;
    run = walk("ADD STACK", false, 1);
    EXPECT_NE(run.text.find("(3035102)"), std::string::npos) << run.text;
    stkApiEnabledSet(false);
    EXPECT_EQ(handlerCalls_g, 2);
}

TEST_F(UtlCmdWalk, PrivilegeRefusalAndHiddenEntries)
{
    utlCmdItemT item{};
    std::string line = "ADD STACK\r";
    cmdContextT context{};
    context.line = line.data();
    context.handle = 16;
    context.module = CMD_MODULE_COMMAND_HANDLER;
    context.mode = CMD_MODE_EXECUTE;
    EXPECT_EQ(cmdServiceSelectTable(&context, verbs_t, &item), UTL_CMD_WALK_PRIVILEGE);
    EXPECT_EQ(std::string(item.par.strPt, item.par.length), "ADD");
    EXPECT_EQ(walk("SECRET", false, 0).result, UTL_CMD_WALK_UNKNOWN);
    EXPECT_EQ(walk("SECRET", false, 0, 0).result, UTL_CMD_WALK_UNKNOWN);
}

}  // namespace
