// The unit's instance table from another process: the component walk over
// the components discovery filled in, and the "UIS" test module's listings,
// which reach the console (serial port 0) as diagnostic text through the
// event server and the UART service's diagnostic console.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "event_interface.h"
#include "system_client.h"
#include "system_launch.h"
#include "uis_interface.h"
#include "utl_memory.h"
#include "utl_wire.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 20s;

// A whole board's listing takes a while through the event server.
constexpr auto LISTING_LIMIT = 90s;

class SystemUisTest : public SystemLaunchTest {
protected:
    // Waits until the console has printed nothing for half a second (at
    // most half a minute).
    void ConsoleQuietWait()
    {
        const auto limit = std::chrono::steady_clock::now() + 30s;
        size_t seen = SystemOutputGet(&launcher_).size();
        while (std::chrono::steady_clock::now() < limit) {
            // The half second of quiet looked for: the poll's step.
            std::this_thread::sleep_for(500ms);
            const size_t now = SystemOutputGet(&launcher_).size();
            if (now == seen)
                return;
            seen = now;
        }
    }
};

// The walk gives every component the service counts, types in order and
// indexes increasing within a type, and ends with no record.
void WalkChecks()
{
    uint32_t counted = 0;
    for (uint32_t type = UIS_CLASS_FIRST; type <= UIS_CLASS_LAST; ++type) {
        uint32_t count = 0;
        ASSERT_EQ(UisComptCountGet(type, &count), UIS_STATUS_SUCCESS) << type;
        counted += count;
    }
    uisComptCursorT cursor{};
    uint8_t *record = nullptr;
    uint32_t walked = 0;
    uint32_t previousType = 0;
    uint32_t previousIndex = UIS_INSTANCE_NONE;
    while (UisComptNext(&cursor, &record)) {
        ++walked;
        EXPECT_EQ(UtlWireGetU32(record), cursor.length);
        EXPECT_GE(cursor.type, previousType);
        if (cursor.type == previousType && previousIndex != UIS_INSTANCE_NONE) {
            EXPECT_GT(cursor.index, previousIndex);
        }
        previousType = cursor.type;
        previousIndex = cursor.index;
    }
    EXPECT_EQ(record, nullptr);
    EXPECT_GT(walked, 0u);
    EXPECT_EQ(walked, counted);

    // A type without components (class 5, which no board of the unit
    // has): status 3 and the index left at -1.
    uint32_t emptyCount = 1;
    ASSERT_EQ(UisComptCountGet(5, &emptyCount), UIS_STATUS_SUCCESS);
    ASSERT_EQ(emptyCount, 0u);
    uint32_t index = 5;
    EXPECT_EQ(UisInfoLengthGet(5, UIS_INSTANCE_NONE, &index), UIS_STATUS_NOT_FOUND);
    EXPECT_EQ(index, UIS_INSTANCE_NONE);
}

// A 60-character base name is cut to 49 characters before the lookup; the
// cut is reported even though a component of the cut name exists.
void IndexedNameChecks()
{
    const std::string base(60, 'Q');
    const std::string name = base.substr(0, UIS_INDEXED_NAME_BASE_MAX) + ".7";
    std::vector<uint8_t> record(84, 0);
    UtlWirePutU32(record.data(), 84);
    UtlWirePutU32(record.data() + 12, 10);  // the service checks the type word
    std::copy(name.begin(), name.end(), record.begin() + 28);
    uint32_t count = 0;
    ASSERT_EQ(UisComptCountGet(10, &count), UIS_STATUS_SUCCESS);
    ASSERT_EQ(UisOp34(10, count, record.data(), 84), UIS_STATUS_SUCCESS);
    uint32_t index = UIS_INSTANCE_NONE;
    EXPECT_EQ(UisComptIndexByIndexedName(10, base.c_str(), 7, &index), UIS_STATUS_NAME_CUT);
    EXPECT_EQ(index, count);
}

TEST_F(SystemUisTest, WalkAndListingsOnTheConsole)
{
    Launch();
    const int result = SystemClientRun(
        unitId_,
        [] {
            ASSERT_TRUE(EventApiAuxInitialise());
            ASSERT_TRUE(UisInterfaceInitialise());
            WalkChecks();
            IndexedNameChecks();
            const uint32_t context[2] = {0, 0};
            EXPECT_EQ(UisTestRun(context, nullptr, nullptr, nullptr, nullptr), -1);
            EXPECT_EQ(UisTestRun(context, "ShowInst", nullptr, nullptr, nullptr), -3);
        },
        CLIENT_LIMIT);
    ASSERT_EQ(result, 0);
    const char *const answers[] = {
        "Please specify a test name.",
        "Please enter test= one of ShowInstCommon ShowInstIds ShowInstNames.\r\n",
        "Test name \"ShowInst\" is not recognised.\r\n"};
    for (const char *line : answers)
        EXPECT_TRUE(SystemOutputWait(&launcher_, line, 5000ms)) << line;

    // Each line of the listing is one diagnostic text; the record's header
    // words are printed as the service keeps them. A whole board's listing
    // is long (one exchange with the service per component) and the
    // diagnostic console drops what it cannot keep up with, so the common
    // listing runs on a quiet console and only its first lines, which the
    // console takes in full, are looked for. The names and ids listings
    // walk the same records; in-process tests check that they run.
    const std::string header = "         Siz Ty Bo   Com Idx Ch instName\r\n";
    const std::string nvsLine = "nvs0   : 100  0  0 { nvs0     0 NVS_LIDX_MAIN }\r\n";
    const std::string flashLine = "fla0   : 156  0  0 { fla0     0 FLASH_LIDX_MAIN }\r\n";
    ConsoleQuietWait();
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(EventApiAuxInitialise());
                      ASSERT_TRUE(UisInterfaceInitialise());
                      const uint32_t context[2] = {0, 0};
                      EXPECT_EQ(UisTestRun(context, "ShowInstCommon", nullptr, nullptr, nullptr),
                                0);
                  },
                  LISTING_LIMIT),
              0);
    for (const std::string &line : {header, nvsLine, flashLine})
        EXPECT_TRUE(SystemOutputWait(&launcher_, line, 30000ms))
            << line << "\nin:\n" << SystemOutputGet(&launcher_);
    // A new type (flash after NVS) starts with the header again.
    const std::string shown = SystemOutputGet(&launcher_);
    const size_t nvs = shown.find(nvsLine);
    ASSERT_NE(nvs, std::string::npos);
    const size_t nextHeader = shown.find(header, nvs);
    EXPECT_LT(nextHeader, shown.find(flashLine, nvs)) << shown;
}

}  // namespace
