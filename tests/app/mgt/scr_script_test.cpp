// Script records and files: the line operations, loading with argument
// expansion (bounded, with the "# " form for a line that does not fit),
// and saving through a temporary file so a failed write keeps the script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "scr_files_fake.h"
#include "scrint.h"
#include "shim_board_info.h"
#include "shim_board_info_int.h"
#include "sys.h"
#include "mib_ii.h"
#include "sysmod.h"
#include "utldate.h"
#include "utlsprint.h"

namespace {

class scrScriptTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        scrFake::Install();
    }
    void TearDown() override { scrFileOpsSet(nullptr); }

    static std::vector<std::string> Loaded(const char *name, const scrArgsT *args, uint32_t expand)
    {
        scrScriptT *script = scrScriptLoad(name, args, expand);
        EXPECT_NE(script, nullptr);
        if (script == nullptr)
            return {};
        std::vector<std::string> lines = script->lines;
        scrScriptFree(script);
        return lines;
    }
    static std::string Expanded(const std::string &line, const scrArgsT *args)
    {
        scrFake::files["e.scp"] = {line};
        const std::vector<std::string> lines = Loaded("e.scp", args, 1);
        return lines.empty() ? std::string("<none>") : lines[0];
    }
};

TEST_F(scrScriptTest, LinesInsertDeleteAndStepWithinTheirBounds)
{
    scrScriptT *script = scrScriptCreate("s.scp");
    EXPECT_EQ(scrLineInsert(script, "b", 1), 1u);
    EXPECT_EQ(scrLineInsert(script, "a", 1), 1u);
    EXPECT_EQ(scrLineInsert(script, "c", 3), 1u);
    EXPECT_EQ(scrLineInsert(script, "x", 5), 0u);
    EXPECT_EQ(scrLineInsert(script, "x", 0), 0u);
    EXPECT_EQ(script->lines, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(scrLineDelete(script, 4), 0u);
    EXPECT_EQ(scrLineDelete(script, 0), 0u);
    EXPECT_EQ(scrLineDelete(script, 2), 1u);
    // After the last line the next call starts again at the first.
    std::vector<std::string> taken;
    for (int i = 0; i < 4; ++i) {
        const std::string *line = scrLineNext(script);
        taken.push_back(line != nullptr ? *line : "<end>");
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"a", "c", "<end>", "a"}));
    // A text longer than a line is cut.
    EXPECT_EQ(scrLineInsert(script, std::string(SCR_SCRIPT_LINE_MAX + 5, 'y').c_str(), 1), 1u);
    EXPECT_EQ(script->lines[0].size(), SCR_SCRIPT_LINE_MAX);
    scrScriptFree(script);
}

TEST_F(scrScriptTest, LoadKeepsLinesAsReadWithoutExpansionAndFailsForAMissingFile)
{
    scrFake::files["x.scp"] = {"show tty", "", "# %1 %D"};
    EXPECT_EQ(Loaded("x.scp", nullptr, 0), (std::vector<std::string>{"show tty", "", "# %1 %D"}));
    EXPECT_EQ(scrScriptLoad("absent.scp", nullptr, 1), nullptr);
}

TEST_F(scrScriptTest, ArgumentsReplaceTheirSequencesAndOtherSequencesStay)
{
    const char *texts[] = {"a", "b"};
    const scrArgsT two{2, {texts[0], texts[1]}};
    // Only the count's low byte is read: 0x102 is two arguments.
    const scrArgsT wide{0x102, {texts[0], texts[1]}};
    struct caseT {
        const char *line;
        const scrArgsT *args;
        const char *expected;
    };
    const caseT cases[] = {
        {"# %1-%2-%3-%9-%x", &two, "# a-b--%9-%x"},
        {"%1%2", &wide, "ab"},
        {"%1 and %8", nullptr, " and "},
        {"100%", &two, "100%"},
        {"%%1", &two, "%a"},
        {"%d %t %n %s %0", &two, "%d %t %n %s %0"},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Expanded(c.line, c.args), c.expected) << c.line;
}

TEST_F(scrScriptTest, DateTimeNameAndSerialAreFilledIn)
{
    const utlDateTimeT now{0, 7, 5, 9, 3, 14, 26, 6, 1};
    rtcFixtureSet(&now, 0);
    sysGroupTextSet(&sysGroup_g.sysName, "core.lab.example", 16);
    char date[40] = {};
    char time[40] = {};
    utlSprint(date, "%D", &now);
    utlSprint(time, "%T", &now);
    EXPECT_EQ(Expanded("%D|%T|%N", nullptr), std::string(date) + "|" + time + "|core.lab.example");

    struct serialCaseT {
        uint8_t form;
        const char *serial;
        BOOL valid;
        const char *expected;
    };
    // A text serial is taken as it is, valid or not; a parsed one only when valid.
    const serialCaseT serials[] = {
        {BOARD_SERIAL_FORM_RAW, "A1234567890123456-7", FALSE, "A1234567890123456-7"},
        {BOARD_SERIAL_FORM_PARSED, "4711", TRUE, "4711"},
        {BOARD_SERIAL_FORM_PARSED, "", FALSE, "*** Invalid ***"},
    };
    for (const serialCaseT &c : serials) {
        boardInfoClear();
        boardRecordT &board = boardRecords_g[0];
        board = boardRecordT{};
        board.serialForm = c.form;
        std::strncpy(board.serial, c.serial, BOARD_SERIAL_LENGTH);
        board.serialValid = c.valid;
        boardUsed_g[0] = true;
        EXPECT_EQ(Expanded("S=%S", nullptr), std::string("S=") + c.expected) << c.serial;
    }
    boardInfoClear();
    EXPECT_EQ(Expanded("%S", nullptr), "*** Invalid ***");
    rtcFixtureSet(nullptr, 0);
    sysGroupTextSet(&sysGroup_g.sysName, "", 0);
}

TEST_F(scrScriptTest, ALineWhoseExpansionDoesNotFitIsKeptAsAComment)
{
    std::vector<std::string> args(SCR_ARGS_MAX, std::string(SCR_ARG_SIZE - 1, 'w'));
    scrArgsT eight{SCR_ARGS_MAX, {}};
    for (uint32_t n = 0; n < SCR_ARGS_MAX; ++n)
        eight.texts[n] = args[n].c_str();
    // A full 1000-character line of sequences: far past the room.
    std::string full;
    while (full.size() < SCR_SCRIPT_LINE_MAX)
        full += "%" + std::to_string(full.size() / 2 % SCR_ARGS_MAX + 1);
    full.resize(SCR_SCRIPT_LINE_MAX);
    EXPECT_EQ(Expanded(full, &eight), "# " + full);

    // Exactly at the limit the expansion is kept; one more character is not.
    const std::string filler(SCR_EXPANDED_MAX - (SCR_ARG_SIZE - 1), 'f');
    EXPECT_EQ(Expanded(filler + "%1", &eight), filler + args[0]);
    EXPECT_EQ(Expanded("g" + filler + "%1", &eight), "# g" + filler + "%1");

    // The date and time also count against the room.
    const std::string nearly(SCR_SCRIPT_LINE_MAX - 2, 'f');
    EXPECT_EQ(Expanded(nearly + "%D", nullptr), "# " + nearly + "%D");
}

TEST_F(scrScriptTest, SaveReplacesTheFileWhole)
{
    scrFake::files["flash:s.scp"] = {"old"};
    scrScriptT *script = scrScriptCreate("flash:s.scp");
    scrLineInsert(script, "one", 1);
    scrLineInsert(script, "two", 2);
    EXPECT_EQ(scrScriptSave(script), scrFake::OK);
    EXPECT_EQ(scrFake::files["flash:s.scp"], (std::vector<std::string>{"one", "two"}));
    // Nothing but the script is left on the device.
    EXPECT_EQ(scrFake::files.size(), 1u);
    scrScriptFree(script);
}

TEST_F(scrScriptTest, AFailedOrEmptySaveKeepsTheFileAsItWas)
{
    const std::vector<std::string> original = {"keep", "these"};
    scrFake::files["flash:s.scp"] = original;
    // A stale temporary file from an interrupted save is replaced.
    scrFake::files["flash:scrsave.tmp"] = {"stale"};
    scrScriptT *script = scrScriptCreate("flash:s.scp");
    for (uint32_t n = 1; n <= 3; ++n)
        scrLineInsert(script, "new", n);
    scrFake::writeRoom = 2;
    EXPECT_EQ(scrScriptSave(script), scrFake::NO_SPACE);
    EXPECT_EQ(scrFake::files["flash:s.scp"], original);
    EXPECT_EQ(scrFake::files.count("flash:scrsave.tmp"), 0u);

    scrScriptT *empty = scrScriptCreate("flash:s.scp");
    EXPECT_EQ(scrScriptSave(empty), scrFake::FAILED);
    EXPECT_EQ(scrFake::files["flash:s.scp"], original);
    scrScriptFree(empty);
    scrScriptFree(script);

    // A name the device keeps for itself: its status, and no temporary file left.
    scrFake::writeRoom = -1;
    scrFake::reserved.insert("flash:con.scp");
    scrScriptT *device = scrScriptCreate("flash:con.scp");
    scrLineInsert(device, "x", 1);
    EXPECT_EQ(scrScriptSave(device), scrFake::RESERVED);
    EXPECT_EQ(scrFake::files.count("flash:scrsave.tmp"), 0u);
    EXPECT_EQ(scrFake::files.count("flash:con.scp"), 0u);
    scrScriptFree(device);
}

}  // namespace
