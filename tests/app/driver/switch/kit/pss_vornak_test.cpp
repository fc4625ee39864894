// The Vornak boards' routines: the phase-1 records by device and board
// index, the fabric adapters' register images, the phase-2 and logical
// records, the settings after phase 2 and after the logical initialisation,
// and the register lists.
#include <cstring>
#include <string>
#include <vector>

#include "kit_host_fixture.h"
#include "shim_board_info_int.h"
#include "uis_interface.h"
#include "pssVekVornak.h"
#include "switchkit_fabric.h"
#include "switchkit_phy.h"
#include "switchkit_reg.h"
#include "utl_wire.h"

namespace {

using namespace kittest;

// What the fabric adapters' I2C writes went to.
struct i2cWriteT {
    uint32_t index;
    std::vector<uint8_t> bytes;
};

struct i2cRecordT {
    std::vector<std::string> lookups;  // "name" or "name.n"
    std::vector<i2cWriteT> writes;
    uint32_t lookupStatus = 0;
    uint32_t transferStatus = 0;
};
i2cRecordT i2c_f;

uint32_t IndexByName(uint32_t componentClass, const char *name, uint32_t *index)
{
    EXPECT_EQ(componentClass, 11u);
    i2c_f.lookups.emplace_back(name);
    *index = 40 + static_cast<uint32_t>(i2c_f.lookups.size());
    return i2c_f.lookupStatus;
}

uint32_t IndexByIndexedName(uint32_t componentClass, const char *name, uint32_t n, uint32_t *index)
{
    EXPECT_EQ(componentClass, 11u);
    i2c_f.lookups.push_back(std::string(name) + "." + std::to_string(n));
    *index = 60 + n;
    return i2c_f.lookupStatus;
}

uint32_t Transfer(uint32_t index, const uint8_t *data, uint32_t length)
{
    i2c_f.writes.push_back({index, {data, data + length}});
    return i2c_f.transferStatus;
}

constexpr uint32_t BAR1[] = {0x88000000, 0x84000000, 0x8C000000, 0x90000000};
constexpr uint32_t BAR0[] = {0x80008000, 0x80004000, 0x8000C000, 0x80010000};

class pssVornakTest : public kitHostTest {
  protected:
    void SetUp() override
    {
        kitHostTest::SetUp();
        vekAppDevInfo = {};
        vekAppVornakBayPresent = {0, 0};
        i2c_f = {};
        saved_ = pssVekVornakI2cOps_g;
        pssVekVornakI2cOps_g = {IndexByName, IndexByIndexedName, Transfer};
        Device(0, 3);
        Device(1, 3);
    }
    void TearDown() override
    {
        pssVekVornakI2cOps_g = saved_;
        kitHostTest::TearDown();
    }
    // Store entry d as the PCI scan leaves it, in the system, with its
    // kind-1 parameters 0 to 3 (1: the board index) in the store.
    static void Device(uint8_t d, uint32_t boardIndex, uint16_t deviceId = 0x00D1)
    {
        vekAppDevInfoT &info = vekAppDevInfo[d];
        info.devNum = d;
        info.inSystem = 1;
        info.pciInfo.vendorId = 0x11AB;
        info.pciInfo.deviceId = deviceId;
        info.pciInfo.registerBase = BAR1[d];
        info.pciInfo.secondBase = BAR0[d];
        for (uint32_t id = 0; id < 4; ++id)
            ASSERT_EQ(vekAppParamSet(1, id, d, id == 1 ? boardIndex : 10 * d + id), GT_OK);
        info.devParams[1] = boardIndex;
    }
    static std::vector<uint8_t> Bytes(const void *record, size_t size)
    {
        const auto *at = static_cast<const uint8_t *>(record);
        return {at, at + size};
    }
    static uint32_t Word(const std::vector<uint8_t> &bytes, size_t offset)
    {
        uint32_t value = 0;
        std::memcpy(&value, &bytes[offset], 4);
        return value;
    }
    pssVekVornakI2cOpsT saved_{};
};

TEST_F(pssVornakTest, PacketProcessorRecordsFollowDeviceAndBoardIndex)
{
    struct caseT {
        uint8_t device;
        uint32_t boardIndex;
        uint16_t deviceId;
        bool bay0;
        uint32_t place;                 // 0x14 and 0x18
        uint32_t groupG0, groupG9;      // of the second buffer group
        uint32_t word8C, word90, clock; // and area 1's second word
        bool area2;
    };
    const caseT cases[] = {
        {0, 3, 0x00D1, false, 0x42, 0x2000000, 512, 1, 1, 166, false},
        {1, 3, 0x00D1, false, 0x43, 0x2000000, 512, 1, 1, 166, false},
        {0, 9, 0x0111, false, 0x42, 0x2000000, 512, 3, 2, 300, true},
        {2, 6, 0x01D1, true, 0x44, 0, 0, 1, 1, 166, false},   // 10G module in bay 0
        {2, 7, 0x00D1, false, 0x45, 0x2000000, 512, 1, 1, 166, false},  // bay 1's module
        {3, 13, 0x0111, true, 0x45, 0x2000000, 512, 3, 2, 300, true},
    };
    for (const caseT &c : cases) {
        vekAppVornakBayPresent = {c.bay0 ? 1u : 0u, 1};
        Device(c.device, c.boardIndex, c.deviceId);
        kitPpPhase1ParamsT record{};
        std::memset(&record, 0xEE, sizeof record);
        ASSERT_EQ(vekAppVornakPpParams1Get(0, c.device, &record), GT_OK) << int(c.device) << "/" << c.boardIndex;
        const std::vector<uint8_t> b = Bytes(&record, sizeof record);
        EXPECT_EQ(b[0], c.device);
        EXPECT_EQ(Word(b, 0x04), BAR1[c.device]);
        EXPECT_EQ(Word(b, 0x08), BAR0[c.device]);
        EXPECT_EQ(Word(b, 0x0C), uint32_t{c.deviceId} << 16 | 0x11AB);
        EXPECT_EQ(Word(b, 0x14), c.place);
        EXPECT_EQ(Word(b, 0x18), c.place);
        EXPECT_EQ(Word(b, 0x1C), 166u);
        // Group PP-Z: g1 250, g3 49, g9 512, big-endian.
        EXPECT_EQ(UtlWireGetU32(&b[0x20 + 0x04]), 250u);
        EXPECT_EQ(UtlWireGetU16(&b[0x20 + 0x0C]), 49u);
        EXPECT_EQ(UtlWireGetU32(&b[0x20 + 0x24]), 512u);
        EXPECT_EQ(UtlWireGetU32(&b[0x48]), c.groupG0);
        EXPECT_EQ(UtlWireGetU32(&b[0x48 + 0x24]), c.groupG9);
        EXPECT_EQ(Word(b, 0x78), 1u);
        EXPECT_EQ(Word(b, 0x8C), c.word8C);
        EXPECT_EQ(Word(b, 0x90), c.word90);
        EXPECT_EQ(Word(b, 0x94), 0x200000u);
        EXPECT_EQ(Word(b, 0x98), c.clock);
        EXPECT_EQ(Word(b, 0xA8), c.area2 ? 0x200000u : 0u);
        EXPECT_EQ(Word(b, 0xB4), c.area2 ? 1u : 0u);
        // Bytes the table does not name are 0.
        EXPECT_EQ(Word(b, 0x10), 0u);
        EXPECT_EQ(Word(b, 0xBC), 0u);
        EXPECT_EQ(b[0x84], 0);
        // The parameters went into the store entry.
        EXPECT_EQ(vekAppDevInfo[c.device].devParams, (std::array<uint32_t, 4>{10u * c.device, c.boardIndex,
                                                                            10u * c.device + 2, 10u * c.device + 3}));
    }
}

TEST_F(pssVornakTest, DeviceCountsFollowTheFittedBays)
{
    struct caseT {
        bool bay0, bay1;
        uint8_t count;
    };
    for (const caseT &c : {caseT{false, false, 2}, {true, true, 4}, {false, true, 3}, {true, false, 3}}) {
        // Expansion modules' card records in boards 1 and 2.
        for (uint32_t bay = 0; bay < 2; ++bay) {
            boardUsed_g[1 + bay] = bay == 0 ? c.bay0 : c.bay1;
            boardRecords_g[1 + bay] = {};
            boardRecords_g[1 + bay].bay = static_cast<uint16_t>(bay);
            boardRecords_g[1 + bay].boardClass = UIS_BOARD_CLASS_EXPANSION_MODULE;
        }
        monoAppStartupTrace_g = 1;
        testing::internal::CaptureStdout();
        uint8_t pp = 0, fa = 0, xbar = 0;
        uint32_t variant = 9;
        EXPECT_EQ(vekAppVornakDeviceCountsGet(0, &pp, &fa, &xbar, &variant), GT_OK);
        const std::string out = testing::internal::GetCapturedStdout();
        monoAppStartupTrace_g = 0;
        EXPECT_NE(out.find("About to scan PCI bus for packet processors\r\n"), std::string::npos) << out;
        EXPECT_EQ((std::array<uint8_t, 3>{pp, fa, xbar}), (std::array<uint8_t, 3>{c.count, c.count, c.count}));
        EXPECT_EQ(variant, 0u);
        EXPECT_EQ(vekAppVornakBayPresent, (std::array<uint32_t, 2>{c.bay0 ? 1u : 0u, c.bay1 ? 1u : 0u}));
    }
    boardUsed_g[1] = boardUsed_g[2] = false;
    boardRecords_g[1] = boardRecords_g[2] = {};
}

TEST_F(pssVornakTest, GroupPp3IsLaidOutBigEndian)
{
    kitPpPhase1ParamsT record{};
    ASSERT_EQ(vekAppVornakPpParams1Get(0, 0, &record), GT_OK);
    const std::array<uint8_t, 40> expected = {
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x30,
        0x00, 0x02, 0, 4, 2, 2, 1, 7, 0, 0, 6, 0, 1, 7, 7, 0, 0x07, 0x3A, 1, 3, 0, 0, 0x00, 0x00, 0x02, 0x00};
    EXPECT_EQ(record.bufferGroupBoard, expected);
}

TEST_F(pssVornakTest, EachMainFabricAdapterTakesItsImageOverI2c)
{
    for (uint8_t d = 0; d < 2; ++d) {
        kitPpPhase1ParamsT record{};
        ASSERT_EQ(vekAppVornakPpParams1Get(0, d, &record), GT_OK);
    }
    EXPECT_EQ(i2c_f.lookups, (std::vector<std::string>{"I2CDEV_LIDX_FABRIC_ADAPTOR_1", "I2CDEV_LIDX_FABRIC_ADAPTOR_2"}));
    ASSERT_EQ(i2c_f.writes.size(), 2u);
    EXPECT_EQ(i2c_f.writes[0].index, 41u);
    EXPECT_EQ(i2c_f.writes[1].index, 42u);
    const std::vector<uint8_t> &image = i2c_f.writes[0].bytes;
    ASSERT_EQ(image.size(), 336u);
    EXPECT_EQ(i2c_f.writes[1].bytes, image);
    auto pair = [&image](uint32_t i) {
        return std::array<uint32_t, 2>{UtlWireGetU32(&image[8 * i]), UtlWireGetU32(&image[8 * i + 4])};
    };
    const std::array<std::array<uint32_t, 2>, 8> head = {{{0x6C, 0x1860},
                                                          {0x70, 0x1860},
                                                          {0xD8, 0x02000181},
                                                          {0x02800180, 0x00400000},
                                                          {0x02800184, 0x10D80180},
                                                          {0x03000000, 0x00420000},
                                                          {0x03000004, 0x10D80180},
                                                          {0x03000010, 0}}};
    for (uint32_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(pair(i), head[i]) << i;
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(pair(8 + i), (std::array<uint32_t, 2>{0x03000014, 977 + 65 * i})) << i;
    EXPECT_EQ(pair(40), (std::array<uint32_t, 2>{0x6C, 0x1863}));
    EXPECT_EQ(pair(41), (std::array<uint32_t, 2>{0x70, 0x1863}));
}

TEST_F(pssVornakTest, ModuleImagesAndTheUplinkAdaptersByBay)
{
    // A 10G module in bay 0 is device 2, its adapter the uplink one of bay 0.
    vekAppVornakBayPresent = {1, 0};
    Device(2, 6, 0x01D1);
    kitPpPhase1ParamsT record{};
    ASSERT_EQ(vekAppVornakPpParams1Get(0, 2, &record), GT_OK);
    // A 12-port module alone in bay 1 is device 2 as well, on bay 1's adapter.
    vekAppVornakBayPresent = {0, 1};
    Device(2, 8);
    ASSERT_EQ(vekAppVornakPpParams1Get(0, 2, &record), GT_OK);
    // The bays' components are named by bay number, as the unit discovery
    // names them.
    EXPECT_EQ(i2c_f.lookups, (std::vector<std::string>{"I2CDEV_LIDX_UPLINK_FABRIC_ADAPTOR.0",
                                                       "I2CDEV_LIDX_UPLINK_FABRIC_ADAPTOR.1"}));
    ASSERT_EQ(i2c_f.writes.size(), 2u);
    auto value = [](const std::vector<uint8_t> &image, uint32_t i) { return UtlWireGetU32(&image[8 * (8 + i) + 4]); };
    EXPECT_EQ(value(i2c_f.writes[0].bytes, 0), 392u);
    EXPECT_EQ(value(i2c_f.writes[0].bytes, 27), 3902u);
    EXPECT_EQ(value(i2c_f.writes[0].bytes, 28), 4031u);
    EXPECT_EQ(value(i2c_f.writes[0].bytes, 31), 4095u);
    EXPECT_EQ(value(i2c_f.writes[1].bytes, 0), 134u);
    EXPECT_EQ(value(i2c_f.writes[1].bytes, 28), 3774u);
    EXPECT_EQ(value(i2c_f.writes[1].bytes, 29), 3903u);
    EXPECT_EQ(value(i2c_f.writes[1].bytes, 31), 4095u);
}

TEST_F(pssVornakTest, FailuresOfTheLoadAndOfTheParameters)
{
    kitPpPhase1ParamsT record{};
    // Boards 9 and 10 have nothing to load.
    Device(0, 9, 0x0111);
    EXPECT_EQ(vekAppVornakPpParams1Get(0, 0, &record), GT_OK);
    EXPECT_TRUE(i2c_f.writes.empty());
    // A write the bus refuses: the record is made, the answer is 1.
    Device(0, 3);
    i2c_f.transferStatus = 2;
    std::memset(&record, 0, sizeof record);
    EXPECT_EQ(vekAppVornakPpParams1Get(0, 0, &record), GT_FAIL);
    EXPECT_EQ(record.word14, 0x42u);
    // A look-up that fails leaves the handle unknown.
    i2c_f = {};
    i2c_f.lookupStatus = 3;
    i2c_f.transferStatus = 1;
    EXPECT_EQ(vekAppVornakPpParams1Get(0, 1, &record), GT_FAIL);
    ASSERT_EQ(i2c_f.writes.size(), 1u);
    EXPECT_EQ(i2c_f.writes[0].index, 0xFFFFFFFFu);
    // A device without its parameters: 1, nothing written, no I2C.
    i2c_f = {};
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(vekAppVornakPpParams1Get(0, 100, &record), GT_FAIL);
    EXPECT_EQ(record.devNum, 0x5A);
    EXPECT_TRUE(i2c_f.lookups.empty());
}

TEST_F(pssVornakTest, TraceLinesOfTheAdapterLoad)
{
    monoAppStartupTrace_g = 1;
    Device(1, 9, 0x0111);
    testing::internal::CaptureStdout();
    kitPpPhase1ParamsT record{};
    vekAppVornakPpParams1Get(0, 0, &record);
    vekAppVornakPpParams1Get(0, 1, &record);
    const std::string out = testing::internal::GetCapturedStdout();
    monoAppStartupTrace_g = 0;
    const size_t first = out.find("About to initialise fabric adapter by I2C\r\n");
    const size_t done1 = out.find("Initialised fabric adapter 1\r\n");
    const size_t done2 = out.find("Initialised fabric adapter 2\r\n");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_LT(first, done1);
    EXPECT_LT(done1, done2) << out;
    EXPECT_NE(done2, std::string::npos) << "a board with nothing to load still says so";
}

TEST_F(pssVornakTest, CasesTheBoardsDoNotHaveTrap)
{
    // A fifth packet processor, and a board index that is no Vornak board's.
    Device(4, 3);
    EXPECT_TRUE(FatalTrapRaised(UTL_TRAP_UNREACHABLE_CODE, [] {
        static kitPpPhase1ParamsT record{};
        vekAppVornakPpParams1Get(0, 4, &record);
    }));
    Device(1, 2);
    EXPECT_TRUE(FatalTrapRaised(UTL_TRAP_UNREACHABLE_CODE, [] {
        static kitPpPhase2ParamsT record{};
        vekAppVornakPpParams2Get(0, 1, &record);
    }));
}

TEST_F(pssVornakTest, FabricAdapterAndCrossbarRecords)
{
    kitFaPhase1ParamsT fa{};
    ASSERT_EQ(vekAppVornakFaParams1Get(0, 1, &fa), GT_OK);
    EXPECT_EQ(fa.devNum, 1);
    EXPECT_EQ(fa.clock, 133u);
    EXPECT_EQ(fa.word30, 3u);
    EXPECT_EQ(fa.word34, 1u);
    EXPECT_EQ(UtlWireGetU16(&fa.bufferGroup[0x0C]), 48u);  // FA-3
    // Any other board index: group FA-D, no trap.
    Device(1, 1);
    ASSERT_EQ(vekAppVornakFaParams1Get(0, 1, &fa), GT_OK);
    EXPECT_EQ(UtlWireGetU16(&fa.bufferGroup[0x0C]), 65u);
    EXPECT_EQ(fa.word30, 0u);
    EXPECT_EQ(fa.word34, 0u);

    // Crossbar port tables, by store entry 0's board index and the device.
    struct caseT {
        uint32_t boardIndex;
        uint8_t device;
        bool bay0;
        std::array<std::array<uint32_t, 2>, 4> w1w2;
    };
    const caseT cases[] = {
        {3, 0, false, {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}},
        {3, 1, false, {{{1, 1}, {1, 0}, {1, 0}, {1, 1}}}},
        {3, 2, true, {{{1, 1}, {1, 0}, {1, 1}, {1, 0}}}},
        {9, 0, false, {{{1, 0}, {1, 1}, {0, 1}, {1, 1}}}},
        {9, 1, false, {{{1, 0}, {1, 0}, {0, 1}, {1, 1}}}},
        {9, 2, true, {{{0, 1}, {1, 0}, {0, 1}, {1, 0}}}},
        {9, 2, false, {{{0, 1}, {1, 1}, {0, 1}, {1, 0}}}},
    };
    for (const caseT &c : cases) {
        Device(0, c.boardIndex);
        vekAppVornakBayPresent = {c.bay0 ? 1u : 0u, 0};
        kitXbarPhase1ParamsT xbar{};
        ASSERT_EQ(vekAppVornakXbarParams1Get(0, c.device, &xbar), GT_OK);
        EXPECT_EQ(xbar.devNum, c.device);
        EXPECT_EQ(xbar.portCount, 4);
        EXPECT_EQ(xbar.word18, 3u);
        EXPECT_EQ(xbar.word1C, c.device);
        for (uint32_t e = 0; e < 4; ++e) {
            const uint8_t *entry = xbar.portTable + 64 * e;
            uint32_t w1 = 0, w2 = 0, w3 = 0;
            std::memcpy(&w1, entry + 4, 4);
            std::memcpy(&w2, entry + 8, 4);
            std::memcpy(&w3, entry + 12, 4);
            EXPECT_EQ(entry[0], e);
            EXPECT_EQ((std::array<uint32_t, 2>{w1, w2}), c.w1w2[e]) << c.boardIndex << "/" << int(c.device) << " " << e;
            EXPECT_EQ(w3, c.boardIndex == 3 ? (e == 0 ? 6u : 4u) : (e == 2 ? 0u : 6u));
        }
        pssVekOsFree(const_cast<uint8_t *>(xbar.portTable));
    }
}

TEST_F(pssVornakTest, PhaseTwoRecords)
{
    Device(1, 7);
    kitPpPhase2ParamsT record{};
    const uint32_t before = pssVekOsState_g.dmaUsed;
    ASSERT_EQ(vekAppVornakPpParams2Get(0, 1, &record), GT_OK);
    EXPECT_EQ(record.devNum, 1);
    EXPECT_EQ(record.registerBase, BAR1[1]);
    EXPECT_EQ(record.deviceType, 0x00D111ABu);
    EXPECT_EQ(record.words8To11, (std::array<uint32_t, 4>{13, 13, 13, 13}));
    EXPECT_EQ(record.words12To15, (std::array<uint32_t, 4>{12, 12, 12, 12}));
    EXPECT_EQ(record.rxBufferAlloc, pssVekRxBufferAlloc);
    EXPECT_EQ(record.auQueueSize, 4096u);
    uint32_t rx = 0, tx = 0, au = 0;
    ASSERT_EQ(coreDescSizeGet(0, record.deviceType, &rx), GT_OK);
    ASSERT_EQ(coreDescSizeGet(1, record.deviceType, &tx), GT_OK);
    ASSERT_EQ(coreDescSizeGet(2, record.deviceType, &au), GT_OK);
    EXPECT_EQ(record.rxDescAreaSize, 256 * rx);
    EXPECT_EQ(record.txDescAreaSize, 2048 * tx);
    EXPECT_EQ(record.auAreaSize, 4096 * au);
    EXPECT_EQ(pssVekOsState_g.dmaUsed - before, 256 * rx + 2048 * tx + 4096 * au);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record.rxDescArea), monoAppBufferPool_g.regionFirst + before);
    // The device types of the other boards.
    for (const auto &[index, type] : {std::pair{6u, 0x01D111ABu}, {3u, 0x00D111ABu}, {11u, 0x015111ABu}, {12u, 0x011111ABu}}) {
        Device(1, index);
        ASSERT_EQ(vekAppVornakPpParams2Get(0, 1, &record), GT_OK);
        EXPECT_EQ(record.deviceType, type) << index;
    }
    // The receive buffers: a pool buffer, 300 bytes in.
    const uintptr_t buffer = pssVekRxBufferAlloc();
    EXPECT_NE(monoAppBufferOf(reinterpret_cast<void *>(buffer)), nullptr);
    monoAppBufferFree(reinterpret_cast<void *>(buffer - 300));

    kitCorePhase2ParamsT core{};
    ASSERT_EQ(vekAppVornakCoreParams2Get(0, &core), GT_OK);
    EXPECT_EQ(core.words, (std::array<uint32_t, 5>{0x608, 0, 0, 0, 0}));
    kitXbarPhase2ParamsT xbar{};
    ASSERT_EQ(vekAppVornakXbarParams2Get(0, 1, &xbar), GT_OK);
    EXPECT_EQ(xbar.devNum, 1);
    EXPECT_EQ(xbar.byte1, 1);
    EXPECT_EQ(xbar.word1, 1u);
}

TEST_F(pssVornakTest, PhyAddressesAfterPhaseTwo)
{
    ASSERT_EQ(vekAppVornakAfterPhase2(0), GT_OK);
    const std::array<uint8_t, 12> expected = {0x13, 0x12, 0x11, 0x08, 0x09, 0x0A, 0x0E, 0x0F, 0x10, 0x0D, 0x0C, 0x0B};
    for (uint8_t d = 0; d < 2; ++d)
        for (uint8_t p = 0; p < 12; ++p)
            EXPECT_EQ(SwitchKitPhyAddrGet(d, p), expected[p]) << int(d) << "." << int(p);
    // The 12-port modules' devices get none.
    SwitchKitCallLogClear();
    Device(0, 7);
    Device(1, 13);
    ASSERT_EQ(vekAppVornakAfterPhase2(0), GT_OK);
    EXPECT_TRUE(CallsNamed("corePhyAddrSet").empty());
}

TEST_F(pssVornakTest, LogicalAndLibraryRecords)
{
    kitSysLogicalParamsT sys{};
    ASSERT_EQ(vekAppVornakSysLogicalParamsGet(0, &sys), GT_OK);
    std::array<uint32_t, 24> words{};
    std::memcpy(words.data(), &sys, sizeof words);
    EXPECT_EQ(words, (std::array<uint32_t, 24>{4095, 8191, 1, 2500, 15000, 1024, 2040, 0, 1, 20, 32768, 100, 50, 500,
                                               8, 0, 0, 0, 0, 500, 0, 0, 0, 0}));
    kitPpLogicalParamsT pp{};
    ASSERT_EQ(vekAppVornakPpLogicalParamsGet(0, 1, &pp), GT_OK);
    EXPECT_EQ(pp.devNum, 1);
    EXPECT_EQ(pp.words1To3, (std::array<uint32_t, 3>{500, 1000, 20}));
    EXPECT_EQ(pp.bytes16To19, (std::array<uint8_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(pp.words5To11, (std::array<uint32_t, 7>{50, 1, 1000, 0, 1024, 1, 0}));

    struct caseT {
        uint8_t inSystem;
        uint32_t w33, w34, w35, w43;
    };
    for (const caseT &c : {caseT{3, 384, 3072, 6, 3078}, {2, 256, 2048, 4, 2052}, {0, 0, 0, 0, 1024}}) {
        vekAppDevInfo = {};
        for (uint8_t d = 0; d < c.inSystem; ++d)
            vekAppDevInfo[d].inSystem = 1;
        vekAppLibParamsT lib{};
        ASSERT_EQ(vekAppVornakLibParamsGet(0, &lib), GT_OK);
        EXPECT_EQ((std::array<uint32_t, 4>{lib.words[33], lib.words[34], lib.words[35], lib.words[43]}),
                  (std::array<uint32_t, 4>{c.w33, c.w34, c.w35, c.w43}))
            << int(c.inSystem);
        EXPECT_EQ(lib.words[17], 6000u);
        EXPECT_EQ((std::array<uint32_t, 2>{lib.words[23], lib.words[24]}), (std::array<uint32_t, 2>{100, 200}));
    }
}

TEST_F(pssVornakTest, SettingsAfterTheLogicalInitialisation)
{
    ASSERT_EQ(vekAppVornakAfterLogicalInit(0), GT_OK);
    auto reg = [](uint8_t d, uint32_t address) {
        uint32_t value = 0;
        EXPECT_EQ(hwPpReadRegister(d, address, &value), GT_OK);
        return value;
    };
    for (uint8_t d = 0; d < 2; ++d) {
        EXPECT_EQ(reg(d, 0x40800050), 0x4000u);
        EXPECT_EQ(reg(d, 0x4080005C), 0x4300u);
        EXPECT_EQ(reg(d, 0x4218003C), 0x1290u);
        EXPECT_EQ(reg(d, 0x41000040), 0xFu);
        EXPECT_EQ(reg(d, 0x02040000), 0x100000u);
        EXPECT_EQ(reg(d, 0x4000002C), 0x007DFA01u);
        for (uint8_t p = 0; p < 12; ++p) {
            uint16_t vendor = 0, control = 0;
            ASSERT_EQ(corePhyRegRead(d, p, 20, &vendor), GT_OK);
            ASSERT_EQ(corePhyRegRead(d, p, 0, &control), GT_OK);
            EXPECT_EQ(vendor, 0x0CEA);
            EXPECT_EQ(control, 0x9140);
        }
    }
    EXPECT_TRUE(SwitchKitFabricReachable(0, 1)) << "configuration 6 is applied";
    EXPECT_EQ(CallsNamed("corePhyRegWrite").size(), 48u);
    const auto firstPhy = CallsNamed("corePhyRegWrite")[0].args;
    EXPECT_EQ(firstPhy, (std::vector<uint32_t>{0, 0, 20, 0x0CEA}));

    // The other main boards: configuration 11 and two further writes.
    for (uint8_t d = 0; d < 2; ++d) {
        Device(d, 9, 0x0111);
        ASSERT_EQ(hwPpWriteRegister(d, 0x4210804C, 0xFF), GT_OK);
        ASSERT_EQ(hwPpWriteRegister(d, 0x0180000C, 0xFF), GT_OK);
    }
    SwitchKitCallLogClear();
    ASSERT_EQ(vekAppVornakAfterLogicalInit(0), GT_OK);
    EXPECT_EQ(reg(0, 0x4210804C), 0xEFu);
    EXPECT_EQ(reg(1, 0x4210804C), 0xEFu);
    EXPECT_EQ(reg(0, 0x0180000C), 0x7Fu);
    EXPECT_EQ(reg(1, 0x0180000C), 0xFFu) << "only store entry 0's device";
    // A failing configuration ends the routine with 1, before the PHYs.
    SwitchKitCallLogClear();
    SwitchKitCallFaultSet("coreXbarDeviceSet", GT_FAIL);
    EXPECT_EQ(vekAppVornakAfterLogicalInit(0), GT_FAIL);
    EXPECT_TRUE(CallsNamed("corePhyRegWrite").empty());
}

TEST_F(pssVornakTest, RegisterListsByBoardIndexAreTakenByTheKit)
{
    struct caseT {
        uint32_t boardIndex;
        uint32_t pp, fa;
    };
    const caseT cases[] = {{3, 163, 75}, {6, 149, 75}, {7, 163, 75}, {8, 163, 75}, {9, 441, 66},
                           {10, 441, 66}, {11, 450, 116}, {12, 441, 66}, {13, 441, 66}};
    for (const caseT &c : cases) {
        Device(0, c.boardIndex);
        const kitRegListEntryT *list = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(vekAppVornakPpRegListGet(0, 0, &list, &count), GT_OK);
        EXPECT_EQ(count, c.pp) << c.boardIndex;
        EXPECT_EQ(list[count - 1].address, SWITCHKIT_REGLIST_END);
        EXPECT_EQ(corePpRegListWrite(0, list, count, 0), GT_OK) << c.boardIndex;
        ASSERT_EQ(vekAppVornakFaRegListGet(0, 0, &list, &count), GT_OK);
        EXPECT_EQ(count, c.fa) << c.boardIndex;
        EXPECT_EQ(list[count - 1].address, SWITCHKIT_REGLIST_END);
    }
}

TEST_F(pssVornakTest, RoutineRecordOfTheVornakBoards)
{
    EXPECT_EQ(vekAppVornakFuncsGet(0, nullptr), GT_FAIL);
    vekAppBoardFuncsT funcs{};
    std::memset(&funcs, 0xFF, sizeof funcs);
    ASSERT_EQ(vekAppVornakFuncsGet(0, &funcs), GT_OK);
    EXPECT_EQ(funcs.deviceCountsGet, vekAppVornakDeviceCountsGet);
    EXPECT_EQ(funcs.xbarCoreParams1Get, nullptr);
    EXPECT_EQ(funcs.ppParams1Get, vekAppVornakPpParams1Get);
    EXPECT_EQ(funcs.afterLogicalInit, vekAppVornakAfterLogicalInit);
    EXPECT_EQ(funcs.faRegListGet, vekAppVornakFaRegListGet);
    for (auto slot : funcs.unused)
        EXPECT_EQ(slot, nullptr);
    kitCorePhase1ParamsT core{};
    ASSERT_EQ(vekAppVornakCoreParams1Get(0, &core), GT_OK);
    EXPECT_EQ(core.words, (std::array<uint32_t, 5>{2, 0, 10, 0x2000, 0}));
}

}  // namespace
