// SHOW CPU and SHOW BUFFER through the command processor: the CPU table
// with its values in column 38 or the message while there are no data, and
// the buffer levels, owner summary and the buffers of one owner.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "mono.h"
#include "sho.h"
#include "sys.h"
#include "shim_rtc.h"

namespace {

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string Hex8(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// ---------------------------------------------------------------- SHOW CPU

bool cpuAvailable_g = false;

BOOL CpuQuery(smsCpuUtilisationT *record)
{
    if (!cpuAvailable_g)
        return FALSE;
    *record = {7, 12, 3, 100, 5, 0};
    return TRUE;
}

class ShoShow : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        // Module 34's texts, as the System module's start installs them.
        sysMessagesInstall();
        cpuAvailable_g = false;
        shoCpuQuerySet(CpuQuery);
    }
    void TearDown() override { shoCpuQuerySet(nullptr); }
};

TEST_F(ShoShow, CpuBeforeDataGivesTheSystemModulesInfoMessage)
{
    EXPECT_EQ(cmdDriverRun("show cpu").text(), "\r\nInfo (1034320): There is no CPU data available yet.\r\n");
}

TEST_F(ShoShow, CpuTableAlignsEveryValueInColumn38)
{
    cpuAvailable_g = true;
    const std::vector<std::string> lines = Lines(cmdDriverRun("sh cpu").text());
    const std::string rule(40, '-');
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "",
                         "CPU Utilisation ( as a percentage )",
                         rule,
                         "Maximum since switch restarted ..... 7",
                         "Maximum over last 5 minutes ........ 12",
                         "Average since switch restarted ..... 3",
                         "Average over last 5 minutes ........ 100",
                         "Average over last minute ........... 5",
                         "Average over last 10 seconds ....... 0",
                         rule,
                     }));
    for (size_t line = 3; line < 9; ++line)
        EXPECT_EQ(lines[line].rfind(' '), 36u) << lines[line];
}

TEST_F(ShoShow, CpuRefusesWordsAfterItAndUsersWithoutManagerPrivilege)
{
    cpuAvailable_g = true;
    EXPECT_EQ(cmdDriverRun("show cpu all").text().find("CPU Utilisation"), std::string::npos);
    cmdDriverLineT user;
    user.privilege = 0;
    EXPECT_EQ(cmdDriverRun("show cpu", user).text().find("CPU Utilisation"), std::string::npos);
}

// ---------------------------------------------------------------- SHOW BUFFER

std::vector<std::string> LevelLines()
{
    char text[200];
    std::vector<std::string> lines;
    const std::pair<uint32_t, const char *> levels[] = {
        {monoAppBufferLevel3Get(), "(don't process input frames)"},
        {monoAppBufferLevel2Get(), "(don't do monitor or command output)"},
        {monoAppBufferLevel1Get(), "(don't buffer up log messages)"},
        {monoAppBufferLevel0Get(), "(warning via snmp trap)"},
    };
    uint32_t number = 3;
    for (const auto &[threshold, meaning] : levels) {
        std::snprintf(text, sizeof text, "  Buffer level %u ........... %-5u %s", number--, threshold, meaning);
        lines.push_back(text);
    }
    return lines;
}

// The lines after the scan: the counts, whose free count moves with the
// output's own buffers, and the levels.
void ExpectLevels(const std::vector<std::string> &lines)
{
    ASSERT_GE(lines.size(), 6u);
    const size_t at = lines.size() - 6;
    unsigned free = 0;
    unsigned percent = 0;
    ASSERT_EQ(std::sscanf(lines[at].c_str(), "  Free buffers ............. %u (%u%%)", &free, &percent), 2)
        << lines[at];
    const uint32_t total = monoAppBufferPool_g.totalCount;
    EXPECT_LE(free, total);
    EXPECT_EQ(percent, free * 100 / total);
    EXPECT_EQ(lines[at + 1], "  Total buffers ............ " + std::to_string(total));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + at + 2, lines.end()), LevelLines());
}

// Buffers taken here for the scans, owned by this test's call site.
struct heldT {
    std::vector<void *> buffers;
    uint32_t allocator = 0;

    explicit heldT(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            buffers.push_back(monoAppBufferGet());
        monoAppBufferHeaderT header{};
        EXPECT_TRUE(monoAppBufferHeaderGet(buffers[0], &header));
        allocator = header.allocator;
    }
    ~heldT()
    {
        for (void *buffer : buffers)
            monoAppBufferFree(buffer);
    }
    static uint32_t Shown(const void *buffer)
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer));
    }
};

TEST_F(ShoShow, BufferWithoutScanShowsTheCountsAndTheFourLevels)
{
    const std::vector<std::string> lines = Lines(cmdDriverRun("show buffer").text());
    ASSERT_EQ(lines.size(), 6u);
    ExpectLevels(lines);
}

TEST_F(ShoShow, BufferScanSummarisesTheOwnersBeforeTheLevels)
{
    heldT held(3);
    const std::string text = cmdDriverRun("show buffer scan").text();
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Scan of buffers in use");
    EXPECT_NE(text.find(Hex8(held.allocator) + "      3     "), std::string::npos) << text;
    // Owners four to a line, each entry 20 columns.
    size_t total = 0;
    size_t entries = 0;
    for (size_t line = 3; line < lines.size() && !lines[line].empty(); ++line) {
        EXPECT_EQ(lines[line].size() % 20, 0u) << lines[line];
        EXPECT_LE(lines[line].size(), 80u);
        for (size_t at = 0; at < lines[line].size(); at += 20) {
            total += std::stoul(lines[line].substr(at + 9, 6));
            ++entries;
        }
    }
    EXPECT_GE(total, 3u);
    // Only buffers in use are counted, never the free ones the pool has not
    // handed out yet; the output's own buffers, taken after the scan, only
    // lower the free count shown.
    unsigned free = 0;
    ASSERT_GE(lines.size(), 6u);
    ASSERT_EQ(std::sscanf(lines[lines.size() - 6].c_str(), "  Free buffers ............. %u", &free), 1);
    EXPECT_LE(total, monoAppBufferPool_g.totalCount - free);
    EXPECT_NE(text.find("\r\n\r\nTotal buffers in use - " + std::to_string(total) + "\r\n Entries - " +
                        std::to_string(entries) + "\r\n\r\n"),
              std::string::npos)
        << text;
    ExpectLevels(lines);
}

TEST_F(ShoShow, BufferScanOfOneOwnerListsItsBuffersAndNothingForAnUnknownOwner)
{
    heldT held(7);
    // The queue pointers are the first, second and fourth words of the user area.
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t words[4] = {0x100 + i, 0x200 + i, 0xdead, 0x400 + i};
        std::memcpy(held.buffers[i], words, sizeof words);
    }
    std::string addresses;
    std::string queues;
    for (uint32_t i = 0; i < 7; ++i) {
        addresses += (i % 6 == 0 ? "\r\n" : "") + Hex8(held.Shown(held.buffers[i])) + "  ";
        queues += (i % 2 == 0 ? "\r\n" : "    ") + Hex8(held.Shown(held.buffers[i])) + "  " + Hex8(0x100 + i) +
                  "  " + Hex8(0x200 + i) + "  " + Hex8(0x400 + i);
    }
    const std::string owner = Hex8(held.allocator);

    std::string text = cmdDriverRun("show buffer scan=" + owner).text();
    ASSERT_EQ(text.substr(0, addresses.size() + 2), addresses + "\r\n");
    ExpectLevels(Lines(text.substr(addresses.size() + 2)));

    text = cmdDriverRun("show buffer scan=" + owner + " queuepointers").text();
    ASSERT_EQ(text.substr(0, queues.size() + 2), queues + "\r\n");

    text = cmdDriverRun("show buffer scan=12345678").text();
    EXPECT_EQ(text.rfind("  Free buffers", 0), 0u) << text;
    ExpectLevels(Lines(text));
}

TEST_F(ShoShow, ScanCountsOnlyHeldBuffersUnderTheirOwnersInTheOrderFirstMet)
{
    // A pool of its own: owners 0x30, 0x10, 0x30, a stale 0x10, a free 0x20, 0x20.
    struct bufferT {
        uint32_t allocator;
        uint16_t state;
    };
    const bufferT buffers[] = {
        {0x30, MONO_APP_BUFFER_STATE_IN_USE}, {0x10, MONO_APP_BUFFER_STATE_IN_USE},
        {0x30, MONO_APP_BUFFER_STATE_IN_USE}, {0x10 | MONO_APP_BUFFER_STALE, MONO_APP_BUFFER_STATE_IN_USE},
        {0x20, MONO_APP_BUFFER_STATE_FREE},   {0x20, MONO_APP_BUFFER_STATE_IN_USE},
    };
    std::vector<uint8_t> pool(std::size(buffers) * MONO_APP_BUFFER_SIZE);
    for (size_t i = 0; i < std::size(buffers); ++i) {
        const monoAppBufferHeaderT header{buffers[i].allocator, 0, buffers[i].state, 0};
        std::memcpy(pool.data() + i * MONO_APP_BUFFER_SIZE, &header, sizeof header);
    }
    shoBufferScanShow(16, 0, false, pool.data(), std::size(buffers), "fast ");
    EXPECT_EQ(cmdDriverCollect().text(),
              "\r\nScan of fast buffers in use\r\n"
              "\r\n00000030      2     00000010      1     00000020      1     "
              "\r\n\r\nTotal fast buffers in use - 4\r\n Entries - 3\r\n\r\n");

    // One owner: its held buffers only, six to a line.
    shoBufferScanShow(16, 0x10, false, pool.data(), std::size(buffers), "fast ");
    EXPECT_EQ(cmdDriverCollect().text(),
              "\r\n" + Hex8(heldT::Shown(pool.data() + MONO_APP_BUFFER_SIZE + MONO_APP_BUFFER_HEADER_SIZE)) +
                  "  \r\n");
}

TEST_F(ShoShow, BufferRefusesARepeatedParameter)
{
    const std::string text = cmdDriverRun("show buffer scan scan=1").text();
    EXPECT_NE(text.find("Error (3034000): Parameter SCAN was incorrectly entered twice on the command line."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Free buffers"), std::string::npos);
}

}  // namespace
