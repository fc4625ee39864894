// The CPU utilisation commands and SHOW SYSTEM MEMORY: UTILISATION is
// required under the Install module's numbers; the memory display lines up
// its values in one column and turns the software manager's record and the
// buffer pool's counters into the shares of DRAM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mono.h"
#include "sho.h"
#include "shell_cmd_system.h"
#include "sysctl_unit.h"

namespace {

constexpr smsCpuUtilisationT MEASURED{91, 42, 7, 6, 5, 4};
constexpr uint32_t DRAM_KB = 65536;
// 16 MB of the partitions in use: a quarter of the DRAM.
constexpr smsMemoryInfoT MEMORY{DRAM_KB, 16u << 20, 20u << 20};

BOOL measured(smsCpuUtilisationT *record)
{
    *record = MEASURED;
    return TRUE;
}

BOOL noCpuData(smsCpuUtilisationT *)
{
    return FALSE;
}

BOOL memory(smsMemoryInfoT *record)
{
    *record = MEMORY;
    return TRUE;
}

BOOL noMemoryData(smsMemoryInfoT *)
{
    return FALSE;
}

class sysCpuTest : public sysctlTest {
protected:
    void TearDown() override
    {
        sysctlTest::TearDown();
        shoCpuQuerySet(nullptr);
        sysMemoryQuerySet(nullptr);
    }

    static std::string MemoryShown()
    {
        cmdContextT context{};
        context.handle = 16;
        sysMemoryShow(&context);
        return cmdDriverCollect().text();
    }
};

TEST_F(sysCpuTest, UtilisationIsRequired)
{
    for (const char *line : {"show system cpu", "reset cpu"}) {
        SCOPED_TRACE(line);
        const std::string text = cmdDriverRun(line).text();
        EXPECT_NE(text.find("Error (3049007): One or more parameters may be missing."),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("Operation successful"), std::string::npos);
        EXPECT_EQ(text.find("CPU Utilisation"), std::string::npos);
    }
    EXPECT_TRUE(sysctlRequests_g.empty());
    const std::string twice = cmdDriverRun("reset cpu utilisation utilisation").text();
    EXPECT_NE(twice.find("Parameter UTILISATION was incorrectly entered twice"), std::string::npos)
        << twice;
}

TEST_F(sysCpuTest, ShowPrintsTheMeasurementOrSaysThereIsNone)
{
    shoCpuQuerySet(measured);
    std::string text = cmdDriverRun("show system cpu utilisation").text();
    EXPECT_EQ(text.rfind("\r\nCPU Utilisation ( as a percentage )\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Maximum since switch restarted ..... 91\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Average over last 10 seconds ....... 4\r\n"), std::string::npos) << text;

    shoCpuQuerySet(noCpuData);
    text = cmdDriverRun("sho sys cpu util").text();
    EXPECT_NE(text.find("Info (1034320): There is no CPU data available yet."), std::string::npos)
        << text;
}

TEST_F(sysCpuTest, ResetReportsSuccess)
{
    const std::string text = cmdDriverRun("reset cpu utilisation").text();
    EXPECT_NE(text.find("Info (1049003): Operation successful."), std::string::npos) << text;
    EXPECT_EQ(sysctlRequests_g, std::vector<std::string>{"cpu reset"});
}

TEST_F(sysCpuTest, MemoryLinesShareOneValueColumn)
{
    sysMemoryQuerySet(memory);
    const uint32_t poolPercent =
        static_cast<uint32_t>(uint64_t{monoAppBufferPool_g.regionSize / 1024} * 100 / DRAM_KB);
    const std::string freeLabel = "    Free buffers ......... ";
    const std::string text = MemoryShown();
    EXPECT_EQ(text.rfind("\r\n  Memory ( DRAM ) ........ 65536 kB\r\n"
                         "  Process Partitions ..... 25%\r\n"
                         "  Buffer Pool ............ " +
                             std::to_string(poolPercent) + "%\r\n" + freeLabel,
                         0),
              0u)
        << text;
    // The display itself holds a buffer or two while it prints.
    const size_t at = text.find(freeLabel);
    ASSERT_NE(at, std::string::npos);
    const uint32_t free = static_cast<uint32_t>(std::stoul(text.substr(at + freeLabel.size())));
    EXPECT_LE(free, monoAppBufferPool_g.totalCount);
    EXPECT_GE(free + 4, monoAppBufferFreeCountGet());
    EXPECT_NE(text.find("\r\n    Total buffers ........ " +
                        std::to_string(monoAppBufferPool_g.totalCount) + "\r\n"),
              std::string::npos)
        << text;
}

TEST_F(sysCpuTest, MemoryWithoutDataSaysSo)
{
    sysMemoryQuerySet(noMemoryData);
    const std::string text = MemoryShown();
    EXPECT_NE(text.find("Info (1034320): There is no memory data available yet."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("DRAM"), std::string::npos) << text;
}

}  // namespace
