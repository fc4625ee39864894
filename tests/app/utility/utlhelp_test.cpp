// Help ('?') and completion (TAB): table and parameter listings, value
// descriptions, keyword lists, and completion written into the line buffer
// without passing its end.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>
#include <string>

#include "cmd.h"
#include "cmd_driver.h"
#include "utlcmd.h"
#include "utlhelp.h"

namespace {

constexpr uint16_t SESSION = 22;

int32_t noStore(cmdContextT *, const utlCmdParamT *, int32_t, const void *, uint32_t, uint32_t) { return 1; }

const utlKeywordT longKeywords[] = {
    {"\004ALPHABETICAL", 0, 0, 1}, {"\004BRAVOBRAVOBRAVO", 0, 0, 2}, {"\004CHARLIECHARLIE", 0, 0, 3},
    {"\004DELTADELTADELTA", 0, 0, 4}, {"\004ECHOECHOECHO", 0, 0, 5}, {"\004FOXTROTFOXTROT", 0, 0, 6},
    {"\004GOLFGOLFGOLFGOLF", 0, 2, 7}, {nullptr, 0, 0, 0},
};

const utlCmdParamT traceParams[] = {
    {"\005TRACE", 1, 0, 20, 0, UTL_CMD_PARAM_NO_VALUE, {}, 0, 0, nullptr, nullptr},
    {"\001NUMBER", 0, 0, 0, 1, UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0, "Number of probes", nullptr},
    {"\001NAME", 0, 0, 2, 2, 0, {}, 0, 0, "Probe name", nullptr},
    {"\001TIMEOUT", 0, 0, 0, 3, 0, {}, 0, 0, "Probe timeout", nullptr},
    {"\001WORDS", 0, 0, 9, 4, UTL_CMD_PARAM_VALUE_REQUIRED, longKeywords, 0, 0, nullptr, nullptr},
    {"\001LABEL", 0, 0, 2, 5, 0, {}, 0, 0, nullptr, "a label of your choice"},
    {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr},
};
const utlCmdRecordT traceRecord = {"TRACE", traceParams, nullptr, noStore, nullptr, nullptr};

const utlCmdEntryT listTable[] = {
    {"", 1, 0x00, UTL_CMD_KIND_NONE, 0, "Show everything", nullptr},
    {"\003ALPHA", 1, 0x00, UTL_CMD_KIND_NONE, 0, "First entry", nullptr},
    {"\002BETA", 1, 0x00, UTL_CMD_KIND_NONE, 0, "NO LOWER CASE", nullptr},
    {"\002#DEBUG", 1, 0x00, UTL_CMD_KIND_NONE, 0, "Hidden by its name", nullptr},
    {"\003GAMMA", 1, 0x02, UTL_CMD_KIND_NONE, 0, "Level two", nullptr},
    {"\003DELTA", 1, 0x03, UTL_CMD_KIND_NONE, 0, "Level three", nullptr},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};
const utlCmdEntryT verbs[] = {
    {"\004LIST", 1, 0x00, UTL_CMD_KIND_TABLE, 0, "List", listTable},
    {"\005TRACE", 1, 0x00, UTL_CMD_KIND_RECORD, 0, "Trace", &traceRecord},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

class UtlHelp : public cmdDriverTest {
protected:
    // Walks the text (CR and NUL added) from table in a buffer of exactly
    // `room` bytes followed by canaries; returns the session's output.
    static std::string walkIn(const utlCmdEntryT *table, const std::string &text, uint32_t mode, uint8_t privilege,
                              std::string *lineAfter = nullptr, size_t room = 64)
    {
        std::array<char, 128> buffer{};
        buffer.fill('#');
        std::memcpy(buffer.data(), text.data(), text.size());
        buffer[text.size()] = '\r';
        buffer[text.size() + 1] = 0;
        cmdContextT context{};
        context.line = buffer.data();
        context.lineLimit = buffer.data() + room;
        context.handle = SESSION;
        context.privilege = privilege;
        context.module = CMD_MODULE_COMMAND_HANDLER;
        context.mode = mode;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, table, &item);
        for (size_t i = room; i < buffer.size(); ++i) {
            EXPECT_EQ(buffer[i], '#') << "written past the line buffer at " << i;
        }
        if (lineAfter != nullptr) {
            *lineAfter = std::string(buffer.data(), room);
        }
        return cmdDriverCollect().text(SESSION);
    }

    static std::string help(const std::string &text, uint8_t privilege = 2)
    {
        return walkIn(verbs, text, CMD_MODE_HELP, privilege);
    }
};

TEST_F(UtlHelp, ShowQuestionListsTheEntriesTheSessionMayUse)
{
    cmdDriverLineT how;
    how.handle = SESSION;
    const cmdDriverResultT result = cmdDriverRun("SHOW ?", how);
    const std::string text = result.text(SESSION);
    EXPECT_NE(text.find("\r\n COMmand      Display the interactive command history"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n PKT          Display information"), std::string::npos) << text;

    const std::string listed = help("LIST ?", 0);
    EXPECT_NE(listed.find("\r\n <enter> Show everything"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\r\n ALPha        First entry"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\r\n BEta         \r\n"), std::string::npos) << listed;  // help without lower case
    EXPECT_EQ(listed.find("#"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Gamma"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Delta"), std::string::npos) << listed;
    EXPECT_NE(help("LIST ?", 2).find("GAMma"), std::string::npos);
    EXPECT_EQ(help("LIST ?", 2).find("DELta"), std::string::npos);

    const std::string partial = help("LIST AL?", 0);
    EXPECT_EQ(partial, "\r\n ALPha        First entry" + std::string(66 - 11, ' ') + "\r\n");
}

TEST_F(UtlHelp, TabCompletesOneVerbAndListsSeveral)
{
    cmdDriverLineT how;
    how.handle = SESSION;
    how.privilege = 2;
    std::string text = cmdDriverRun("S\t", how).text(SESSION);
    for (const char *verb : {" SET ", " SHow ", " SSH ", " STARt ", " STop "}) {
        EXPECT_NE(text.find(verb), std::string::npos) << verb << text;
    }
    how.privilege = 0;
    text = cmdDriverRun("S\t", how).text(SESSION);
    EXPECT_EQ(text.find("STARt"), std::string::npos) << text;
    EXPECT_NE(text.find(" STop "), std::string::npos) << text;

    std::string line;
    EXPECT_EQ(walkIn(utlCmdVerbTable_g, "SH\t", CMD_MODE_COMPLETE, 2, &line), "");
    EXPECT_EQ(line.substr(0, 7), std::string("show \0\0", 7));
}

TEST_F(UtlHelp, CompletionNeverWritesPastTheLineBuffer)
{
    // "SH", TAB, CR and NUL fill the buffer: "show " and two NULs do not fit.
    std::string line;
    walkIn(utlCmdVerbTable_g, "SH\t", CMD_MODE_COMPLETE, 2, &line, 5);
    EXPECT_EQ(line, std::string("SH\t\r\0", 5));
    walkIn(utlCmdVerbTable_g, "SH\t", CMD_MODE_COMPLETE, 2, &line, 7);
    EXPECT_EQ(line, std::string("show \0\0", 7));

    // Without a known limit only the line's own bytes up to its NUL are used.
    std::array<char, 16> buffer{};
    buffer.fill('#');
    std::memcpy(buffer.data(), "TRACE NU\t\r", 11);  // with its NUL
    cmdContextT context{};
    context.line = buffer.data();
    context.handle = SESSION;
    context.privilege = 2;
    context.mode = CMD_MODE_COMPLETE;
    utlCmdItemT item{};
    cmdServiceSelectTable(&context, verbs, &item);
    EXPECT_EQ(std::string(buffer.data(), 11), std::string("TRACE NU\t\r\0", 11));
    EXPECT_EQ(buffer[11], '#');
}

TEST_F(UtlHelp, ParameterCompletionAndListing)
{
    std::string line;
    walkIn(verbs, "TRACE NU\t", CMD_MODE_COMPLETE, 2, &line);
    EXPECT_EQ(line.substr(0, 14), std::string("TRACE number\0\0", 14));  // no space after a parameter
    walkIn(verbs, "TRACE N\t", CMD_MODE_COMPLETE, 2, &line);
    EXPECT_EQ(line.substr(0, 10), std::string("TRACE N\t\r\0", 10));  // NUMBER and NAME: nothing written

    const std::string listed = help("TRACE N?");
    EXPECT_NE(listed.find("\r\n Number       Number of probes"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\r\n Name         Probe name"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Timeout"), std::string::npos) << listed;
}

TEST_F(UtlHelp, ValueDescriptions)
{
    EXPECT_EQ(help("TRACE NUMBER=?"), "\r\n required - decimal in the range 0 and 4294967295\r\n");
    EXPECT_EQ(help("TRACE NAME=?"), "\r\n a text string\r\n");
    EXPECT_EQ(help("TRACE LABEL=?"), "\r\n a label of your choice\r\n");

    // A keyword list wraps before column 78 with a three-space indent and
    // leaves out keywords above the session's level.
    const std::string words = help("TRACE WORDS=?", 0);
    std::istringstream lines(words.substr(2));
    std::string row;
    int rows = 0;
    while (std::getline(lines, row, '\n')) {
        if (!row.empty() && row.back() == '\r') {
            row.pop_back();
        }
        EXPECT_LT(row.size(), 78u) << row;
        if (rows > 0 && !row.empty()) {
            EXPECT_EQ(row.substr(0, 4), "    ") << row;
        }
        ++rows;
    }
    EXPECT_GE(rows, 2) << words;
    EXPECT_NE(words.find(" required -  ALPHabetical BRAVobravobravo"), std::string::npos) << words;
    EXPECT_EQ(words.find("GOLF"), std::string::npos) << words;
}

TEST_F(UtlHelp, CustomHelpAndSyntaxSummary)
{
    EXPECT_STREQ(utlCmdCustomHelpGet(nullptr), "refer to manual, or CLI help file (enter \"help\")");
    const utlCmdTypeParserT parser = [](cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *,
                                        utlCmdItemT *) -> int32_t { return 1; };
    EXPECT_STREQ(utlCmdCustomHelpGet(parser), "refer to manual, or CLI help file (enter \"help\")");
    EXPECT_EQ(utlCmdCustomHelpRegister(4, parser), 0u);
    EXPECT_STREQ(utlCmdCustomHelpGet(parser),
                 "the Code Point bits of the DiffServ field of an IP packet (an integer from 0 to 63, or the keyword "
                 "ANY)");
    EXPECT_EQ(utlCmdCustomHelpRegister(0, parser), 1u);
    utlCmdCustomHelpRegister(4, nullptr);

    cmdContextT context{};
    context.handle = SESSION;
    context.privilege = 2;
    uint32_t first = 1;
    uint32_t column = 0;
    utlCmdParamSyntaxPrint(&context, &traceRecord, &first, &column);
    EXPECT_EQ(cmdDriverCollect().text(SESSION), " TRACE | Number | Name | Timeout | Words | Label");
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(column, 48u);
}

}  // namespace
