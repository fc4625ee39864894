// File distribution on three booted units in the star (hosts 1, 2 and 3,
// unit 1 booted first). COPY between units from unit 1's console: the
// copy ends with "Stack file copy operation complete", travels in 900-byte
// fragments (1800 bytes in 2, 1801 in 3), and each refusal and failure is
// the File message of its status; a newer boot script that unit 1 comes
// back with reaches the other units, whose flash then holds the same bytes
// and which boot from them. The newer script is put on unit 1's flash
// while it is off: the file server dates what a unit writes itself 1
// January 1980, so a script from CREATE CONFIG is never the later one.
// Each copy starts once the last one's record is gone from unit 1's
// database, and the members' requests are counted per file and source from
// the stack's information messages on their consoles: a member may also
// fetch another member's boot script (written a moment later when the
// boards were made) once SET CONFIG makes it its own.
// Flash contents are read with quillon-files while a unit is off. One
// stack, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "f1les";
constexpr auto JOIN_LIMIT = 60s;
constexpr auto COPY_LIMIT = 30s;
// A copy record lives 15 s; no other copy starts while one is there.
constexpr auto COPY_RECORD_LIMIT = 40s;
constexpr uint32_t COPY_RECORD_TYPE = 11;
constexpr uint32_t MAX_AGE = 3600;  // the age of a record that is gone

std::vector<std::string> Lines(size_t, uint32_t host)
{
    return StackBootLines(host, PASSWORD);
}

stackUnitsT *stack_f = nullptr;

std::string Pattern(size_t size, char seed)
{
    std::string bytes(size, ' ');
    for (size_t i = 0; i < size; i++)
        bytes[i] = static_cast<char>('a' + (seed + i * 7) % 26);
    return bytes;
}

class StackFilePeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (stack_f == nullptr)
            return;
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }

    static std::string Command(size_t k, const std::string &line) { return StackCommand(*stack_f, k, line); }

    // Add and Local of a record type in SHOW STACK COUNTERS.
    static std::pair<int64_t, int64_t> TypeCounts(size_t k, const std::string &name)
    {
        const std::string shown = Command(k, "show stack counters");
        std::smatch match;
        if (!std::regex_search(shown, match, std::regex("  " + name + " +([0-9]+) +([0-9]+)")))
            return {-1, -1};
        return {std::stoll(match[1].str()), std::stoll(match[2].str())};
    }

    // Whether SHOW STACK DATA lists a live FileCopyInfo record.
    static bool CopyRecordListed(const std::string &shown)
    {
        std::istringstream lines(shown);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream row(line);
            std::vector<std::string> words;
            for (std::string word; row >> word;)
                words.push_back(word);
            if (words.size() == 10 && words[0] == "FileCopyInfo" &&
                words[6].find_first_not_of("0123456789") == std::string::npos && std::stoul(words[6]) < MAX_AGE)
                return true;
        }
        return false;
    }

    // Waits until unit 1, where the copies are typed and refused while one
    // is there, holds no live copy record.
    static void CopyRecordsGone()
    {
        const std::string shown =
            StackShownUntil([] { return Command(0, "show stack data type=" + std::to_string(COPY_RECORD_TYPE)); },
                            [](const std::string &s) { return !CopyRecordListed(s); }, COPY_RECORD_LIMIT);
        EXPECT_FALSE(CopyRecordListed(shown)) << shown;
    }

    // The requests for `file` from host `host` that unit k has announced.
    static size_t Requests(size_t k, const std::string &file, uint32_t host)
    {
        return StackConsoleCount(*stack_f, k, file + " from host " + std::to_string(host) + ", request ID");
    }

    static void Joined(size_t k, uint32_t other)
    {
        ASSERT_TRUE(StackConsoleWait(*stack_f, k, "Stacking host id:" + std::to_string(other) + " added to stack",
                                     JOIN_LIMIT))
            << SystemOutputGet(StackConsole(*stack_f, k));
    }

    // A file onto unit k's flash while it is off, or off it.
    static void Put(size_t k, const std::string &name, const std::string &bytes)
    {
        const std::string host = stack_f->scratch + "/put.bin";
        std::ofstream(host, std::ios::binary) << bytes;
        ASSERT_TRUE(StackTool({QUILLON_FILES_PATH, "--board", stack_f->units[k]->board, "put", "flash:/" + name, host}));
    }
    static std::string Get(size_t k, const std::string &name)
    {
        const std::string host = stack_f->scratch + "/get.bin";
        std::filesystem::remove(host);
        if (!StackTool({QUILLON_FILES_PATH, "--board", stack_f->units[k]->board, "get", "flash:/" + name, host}))
            return "(unreadable)";
        std::ifstream in(host, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The copy typed at unit 1's console and the message it ends with.
    static bool CopyEndsWith(const std::string &line, const std::string &message,
                             std::chrono::seconds limit = COPY_LIMIT)
    {
        const size_t before = StackConsoleCount(*stack_f, 0, message);
        Command(0, line);
        return StackConsoleWait(*stack_f, 0, message, limit, before + 1);
    }
};

TEST_F(StackFilePeersTest, CopiesBetweenUnitsAndTheBootScriptFollowsUnitOne)
{
    stack_f = new stackUnitsT;
    stackSetupT setup;
    setup.hosts = {1, 2, 3};
    setup.bootLines = Lines;
    setup.launched = 0;
    StackUnitsStart(*stack_f, "sf", setup);
    if (!stack_f->missing.empty())
        GTEST_SKIP() << stack_f->missing;
    ASSERT_FALSE(HasFailure());
    const std::string a = Pattern(1800, 1);
    const std::string c = Pattern(1801, 2);
    Put(0, "a.cfg", a);
    Put(0, "c.cfg", c);
    Put(0, "big.cfg", Pattern(600000, 3));
    for (size_t k : {0, 1, 2})
        ASSERT_TRUE(StackUnitPowerOn(*stack_f, k)) << k;
    Joined(0, 2);
    Joined(0, 3);
    // The members announce each request they make.
    for (size_t k : {1, 2})
        EXPECT_TRUE(StackHas(Command(k, "enable stack debug"), "Operation successful")) << k;

    // 1800 bytes in 2 fragments; a second copy while the first one's
    // records are there is refused.
    const size_t complete = StackConsoleCount(*stack_f, 0, "Stack file copy operation complete");
    Command(0, "copy 1:flash:a.cfg 2:flash:b.cfg");
    EXPECT_TRUE(StackHas(Command(0, "copy 1:flash:c.cfg 3:flash:c.cfg"),
                         "Stack file copy operation failed. stack database busy"));
    EXPECT_TRUE(StackConsoleWait(*stack_f, 0, "Stack file copy operation complete", COPY_LIMIT, complete + 1))
        << SystemOutputGet(StackConsole(*stack_f, 0));
    EXPECT_EQ(TypeCounts(0, "FileData").second, 2);
    EXPECT_EQ(Requests(1, "a.cfg", 1), 1u);
    CopyRecordsGone();

    // 1801 bytes in 3.
    EXPECT_TRUE(CopyEndsWith("copy 1:flash:c.cfg 3:flash:c.cfg", "Stack file copy operation complete"));
    EXPECT_EQ(TypeCounts(0, "FileData").second, 5);
    EXPECT_EQ(Requests(2, "c.cfg", 1), 1u);
    CopyRecordsGone();

    EXPECT_TRUE(CopyEndsWith("copy 1:flash:a.cfg 2:flash:b.cfg",
                             "A file with the same destination filename already exists"));
    CopyRecordsGone();
    EXPECT_TRUE(CopyEndsWith("copy 1:flash:none.cfg 2:flash:x.cfg", "The specified file was not found on the system"));
    EXPECT_TRUE(StackHas(Command(0, "copy 1:flash:big.cfg 2:flash:big.cfg"),
                         "Error (3056295): The file flash:big.cfg is too large to copy while stacking is enabled. "
                         "Maximum file size is 512000 bytes"));
    EXPECT_TRUE(StackHas(Command(0, "copy flash:a.cfg 2:flash:a.cfg"), "Error (3056289)"));

    // The boot script: unit 1 comes back with a newer one, put on its flash
    // while it is off, and the others fetch it.
    for (size_t k : {0, 1, 2})
        Command(k, "set config=boot.cfg");
    std::string newer = "enable ip\r\nadd ip interface=eth0 ipaddress=" + StackLanAddressOf(0) +
                        " mask=255.255.255.0\r\nset system contact=sync-lab\r\n";
    for (const std::string &line : Lines(0, 1))
        newer += line + "\r\n";
    ASSERT_TRUE(StackUnitPowerOff(*stack_f, 0));
    Put(0, "boot.cfg", newer);
    ASSERT_TRUE(StackUnitPowerOn(*stack_f, 0));
    Joined(0, 2);
    Joined(0, 3);
    for (size_t k : {1, 2}) {
        const std::string shown = StackShownUntil([k] { return Command(k, "show file=flash:boot.cfg"); },
                                                  [](const std::string &s) { return StackHas(s, "sync-lab"); }, 30s);
        EXPECT_TRUE(StackHas(shown, "set system contact=sync-lab")) << k << ":\n" << shown;
        EXPECT_EQ(Requests(k, "boot.cfg", 1), 1u) << k << ": one request for unit 1's boot script";
        EXPECT_GE(TypeCounts(k, "FileInfo").first, 1) << k;
    }
    EXPECT_EQ(TypeCounts(0, "FileData").second, 2) << "one fragment to each member";
    // The members now hold the same bytes: unit 1 asks for nothing.
    EXPECT_EQ(TypeCounts(0, "FileRequest").second, 0);

    // A destination that is off answers nothing: the copy ends after 10 s.
    CopyRecordsGone();
    ASSERT_TRUE(StackUnitPowerOff(*stack_f, 2));
    EXPECT_TRUE(CopyEndsWith("copy 1:flash:a.cfg 3:flash:z.cfg", "Stack file copy operation failed. not all hosts responded",
                             15s));

    // On the flash of each unit: the same boot script, and the copies.
    for (size_t k : {0, 1})
        ASSERT_TRUE(StackUnitPowerOff(*stack_f, k));
    EXPECT_EQ(Get(0, "boot.cfg"), newer);
    EXPECT_EQ(Get(1, "boot.cfg"), newer);
    EXPECT_EQ(Get(2, "boot.cfg"), newer);
    EXPECT_EQ(Get(1, "b.cfg"), a);
    EXPECT_EQ(Get(2, "c.cfg"), c);
    EXPECT_EQ(Get(2, "z.cfg"), "(unreadable)");

    // Unit 2 boots from it (as host 1, the host its lines name).
    ASSERT_TRUE(StackUnitPowerOn(*stack_f, 1));
    EXPECT_TRUE(StackHas(Command(1, "show system"), "sync-lab"));
}

}  // namespace
