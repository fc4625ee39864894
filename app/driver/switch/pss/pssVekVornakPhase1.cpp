// The Vornak boards' routines of general initialisation and phase 1: the
// device counts (with the PCI scan and the bays), the kit's core, packet
// processor, fabric adapter and crossbar phase-1 records, the fabric
// adapters' register images over I2C, and the receive-buffer routine.
#include <array>
#include <cstring>

#include "i2c_interface.h"
#include "mono.h"
#include "mono_app_main.h"
#include "pssVekOs.h"
#include "pssVekVornak.h"
#include "pssVekVornakInt.h"
#include "shim_board_info.h"
#include "uis_interface.h"
#include "utl_wire.h"
#include "utlprint.h"

std::array<uint32_t, 2> vekAppVornakBayPresent{};

namespace {

uint32_t IndexByName(uint32_t componentClass, const char *name, uint32_t *index)
{
    return UisComptIndexByName(componentClass, name, index);
}

uint32_t IndexByIndexedName(uint32_t componentClass, const char *baseName, uint32_t n, uint32_t *index)
{
    return UisComptIndexByIndexedName(componentClass, baseName, n, index);
}

uint32_t Write(uint32_t index, const uint8_t *data, uint32_t length)
{
    return I2cIfaceTransfer(index, data, length, 0, nullptr, nullptr);
}

constexpr uint32_t MAIN_DEVICES = 2;
constexpr uint32_t PP_PARAM_KIND = 1;
constexpr uint32_t PP_PARAMS = 4;
constexpr uint32_t CORE_CLOCK = 166;
constexpr uint32_t CORE_CLOCK_FAST = 300;
constexpr uint32_t AREA_SIZE = 0x200000;
constexpr uint32_t FA_CLOCK = 133;
constexpr uint32_t FA_KIND = 3;
constexpr uint32_t XBAR_KIND = 3;
constexpr uint8_t XBAR_PORTS = 4;
constexpr uint32_t XBAR_ENTRY_SIZE = 64;
constexpr uint32_t XBAR_TABLE_SIZE = XBAR_PORTS * XBAR_ENTRY_SIZE;
constexpr uint32_t RX_RECORD_ROOM = 300;
constexpr uint32_t I2C_CLASS = 11;
constexpr char TRACE_SCAN[] = "About to scan PCI bus for packet processors\r\n";
constexpr char TRACE_FA_START[] = "About to initialise fabric adapter by I2C\r\n";
constexpr char TRACE_FA_DONE[] = "Initialised fabric adapter %u\r\n";

// The buffer-group block of the phase-1 records (40 bytes, big-endian).
struct bufferGroupT {
    uint32_t g0, g1, g2;
    uint16_t g3, g4;
    std::array<uint8_t, 13> g5;
    uint16_t g6;
    uint8_t g7, g8;
    uint32_t g9;
};

constexpr bufferGroupT groupPpZ_f{0, 250, 1, 49, 0, {}, 0, 0, 0, 512};
constexpr bufferGroupT groupPp3_f{0x2000000, 300, 1, 48, 2, {0, 4, 2, 2, 1, 7, 0, 0, 6, 0, 1, 7, 7}, 1850, 1, 3, 512};
constexpr bufferGroupT groupPp6_f{0, 250, 1, 64, 2, {0, 4, 2, 2, 1, 8, 0, 0, 6, 0, 1, 3, 3}, 1850, 1, 3, 0};
constexpr bufferGroupT groupPp9_f{0x2000000, 300, 1, 64, 70, {0, 4, 2, 2, 1, 7, 1, 0, 7, 0, 1, 7, 7}, 2240, 0, 3, 512};
constexpr bufferGroupT groupFa3_f{0x2000000, 300, 1, 48, 2, {0, 4, 2, 2, 1, 7, 0, 0, 6, 0, 1, 7, 7}, 1850, 1, 3, 512};
constexpr bufferGroupT groupFa9_f{0x2000000, 300, 1, 64, 2, {0, 4, 3, 2, 2, 7, 1, 0, 7, 0, 1, 7, 7}, 2240, 0, 3, 512};
constexpr bufferGroupT groupFaD_f{0, 300, 1, 65, 2, {0, 3, 1, 2, 3, 7, 1, 0, 5, 0, 1, 7, 7}, 2240, 0, 0, 0};

std::array<uint8_t, 40> GroupBytes(const bufferGroupT &group)
{
    std::array<uint8_t, 40> bytes{};
    UtlWirePutU32(&bytes[0x00], group.g0);
    UtlWirePutU32(&bytes[0x04], group.g1);
    UtlWirePutU32(&bytes[0x08], group.g2);
    UtlWirePutU16(&bytes[0x0C], group.g3);
    UtlWirePutU16(&bytes[0x0E], group.g4);
    std::memcpy(&bytes[0x10], group.g5.data(), group.g5.size());
    UtlWirePutU16(&bytes[0x1E], group.g6);
    bytes[0x20] = group.g7;
    bytes[0x21] = group.g8;
    UtlWirePutU32(&bytes[0x24], group.g9);
    return bytes;
}

// The fabric adapter's register image: 42 (address, value) pairs, the 32
// pairs of register 0x03000014 taking the image's own values.
constexpr uint32_t IMAGE_VALUES = 32;
constexpr uint32_t IMAGE_PAIRS = 42;
constexpr uint32_t IMAGE_SIZE = PSS_VEK_FA_IMAGE_SIZE;
static_assert(IMAGE_SIZE == IMAGE_PAIRS * 8);
using imageValuesT = std::array<uint32_t, IMAGE_VALUES>;

constexpr imageValuesT Steps(uint32_t first, uint32_t step, uint32_t count, std::array<uint32_t, 4> tail)
{
    imageValuesT values{};
    for (uint32_t i = 0; i < IMAGE_VALUES; ++i)
        values[i] = i < count ? first + step * i : tail[i - count];
    return values;
}

constexpr imageValuesT imageMain_f = Steps(977, 65, 32, {});
constexpr imageValuesT image10G_f = Steps(392, 130, 28, {4031, 4095, 4095, 4095});
constexpr imageValuesT image12Port_f = Steps(134, 130, 29, {3903, 4031, 4095});

std::array<uint8_t, IMAGE_SIZE> ImageBytes(const imageValuesT &values)
{
    struct pairT {
        uint32_t address, value;
    };
    constexpr pairT head[] = {{0x6C, 0x1860},         {0x70, 0x1860},         {0xD8, 0x02000181},
                              {0x02800180, 0x00400000}, {0x02800184, 0x10D80180}, {0x03000000, 0x00420000},
                              {0x03000004, 0x10D80180}, {0x03000010, 0}};
    constexpr pairT tail[] = {{0x6C, 0x1863}, {0x70, 0x1863}};
    constexpr uint32_t valueRegister = 0x03000014;
    std::array<uint8_t, IMAGE_SIZE> bytes{};
    uint8_t *at = bytes.data();
    auto put = [&at](uint32_t address, uint32_t value) {
        UtlWirePutU32(at, address);
        UtlWirePutU32(at + 4, value);
        at += 8;
    };
    for (const pairT &pair : head)
        put(pair.address, pair.value);
    for (uint32_t value : values)
        put(valueRegister, value);
    for (const pairT &pair : tail)
        put(pair.address, pair.value);
    return bytes;
}

// The first main board with its modules (3, 6, 7, 8), and the later main
// boards with theirs (9 to 13).
bool OfFirstBoard(uint32_t index)
{
    return index == PSS_VEK_BOARD_VORNAK || index == PSS_VEK_BOARD_10G || index == PSS_VEK_BOARD_12SFP ||
           index == PSS_VEK_BOARD_12CU;
}

bool OfLaterBoards(uint32_t index)
{
    return index >= PSS_VEK_BOARD_VORNAK_G && index <= PSS_VEK_BOARD_12CU_I;
}

void Trace(const char *text)
{
    if (monoAppStartupTrace_g != 0)
        utlPrintDirect("%s", text);
}

// The packet processor's place word (0x14 and 0x18) by device number.
uint32_t PlaceWord(uint8_t device)
{
    switch (device) {
    case 0:
        return 0x42;
    case 1:
        return 0x43;
    case 2:
        return vekAppVornakBayPresent[0] != 0 ? 0x44 : 0x45;
    case 3:
        return 0x45;
    default:
        vekAppVornakUnreachable();
    }
}

void PpRecordBuild(uint8_t device, kitPpPhase1ParamsT *record)
{
    const vekAppPciInfoT &pci = vekAppDevInfo[device].pciInfo;
    *record = {};
    record->devNum = device;
    record->registerBase = pci.registerBase;
    record->secondBase = pci.secondBase;
    record->deviceType = uint32_t{pci.deviceId} << 16 | pci.vendorId;
    record->word14 = record->word18 = PlaceWord(device);
    record->coreClock = CORE_CLOCK;
    const uint32_t index = vekAppVornakBoardIndexOf(device);
    if (index == PSS_VEK_BOARD_10G)
        record->bufferGroupBoard = GroupBytes(groupPp6_f);
    else if (OfFirstBoard(index))
        record->bufferGroupBoard = GroupBytes(groupPp3_f);
    else if (OfLaterBoards(index))
        record->bufferGroupBoard = GroupBytes(groupPp9_f);
    else
        vekAppVornakUnreachable();
    record->bufferGroupZ = GroupBytes(groupPpZ_f);
    record->word78 = 1;
    const bool fast = OfLaterBoards(index);
    record->word8C = fast ? 3 : 1;
    record->word90 = fast ? 2 : 1;
    record->area1 = {AREA_SIZE, fast ? CORE_CLOCK_FAST : CORE_CLOCK, 0, 0, 0};
    if (fast)
        record->area2 = {AREA_SIZE, CORE_CLOCK_FAST, 0, 1, 0};
}

// The unit information's handle of the device's fabric adapter; left as
// it is when the look-up fails.
void FaI2cDeviceFind(uint8_t device, uint32_t *index)
{
    constexpr char uplink[] = "I2CDEV_LIDX_UPLINK_FABRIC_ADAPTOR";
    uint32_t found = 0;
    uint32_t status = UIS_STATUS_SUCCESS + 1;
    // A module bay's components carry the bay's number (bay 0's are ".0"):
    // device 2 is bay 0's module when that bay is fitted, else bay 1's.
    switch (device) {
    case 0:
        status = pssVekVornakI2cOps_g.indexByName(I2C_CLASS, "I2CDEV_LIDX_FABRIC_ADAPTOR_1", &found);
        break;
    case 1:
        status = pssVekVornakI2cOps_g.indexByName(I2C_CLASS, "I2CDEV_LIDX_FABRIC_ADAPTOR_2", &found);
        break;
    case 2:
        status = pssVekVornakI2cOps_g.indexByIndexedName(I2C_CLASS, uplink, vekAppVornakBayPresent[0] != 0 ? 0 : 1,
                                                         &found);
        break;
    case 3:
        status = pssVekVornakI2cOps_g.indexByIndexedName(I2C_CLASS, uplink, 1, &found);
        break;
    default:
        vekAppVornakUnreachable();
    }
    if (status == UIS_STATUS_SUCCESS)
        *index = found;
}

}  // namespace

pssVekVornakI2cOpsT pssVekVornakI2cOps_g{IndexByName, IndexByIndexedName, Write};

GT_STATUS vekAppVornakDeviceCountsGet(uint8_t, uint8_t *numPp, uint8_t *numFa, uint8_t *numXbar,
                                      uint32_t *regListVariant)
{
    Trace(TRACE_SCAN);
    if (GT_STATUS status = vekAppPciScan(); status != GT_OK)
        return status;
    vekAppVornakBayPresent[0] = monoAppCardInBay(0) ? 1 : 0;
    vekAppVornakBayPresent[1] = monoAppCardInBay(1) ? 1 : 0;
    const auto count = static_cast<uint8_t>(MAIN_DEVICES + vekAppVornakBayPresent[0] + vekAppVornakBayPresent[1]);
    *numPp = *numFa = *numXbar = count;
    *regListVariant = 0;
    return GT_OK;
}

GT_STATUS vekAppVornakCoreParams1Get(uint8_t, kitCorePhase1ParamsT *params)
{
    params->words = {2, 0, 10, 0x2000, 0};
    return GT_OK;
}

GT_STATUS vekAppVornakPpParams1Get(uint8_t, uint8_t device, kitPpPhase1ParamsT *params)
{
    std::array<uint32_t, PP_PARAMS> values{};
    for (uint32_t id = 0; id < PP_PARAMS; ++id)
        if (vekAppParamGet(PP_PARAM_KIND, id, device, &values[id]) != GT_OK)
            return GT_FAIL;
    vekAppDevInfo[device].devParams = values;
    kitPpPhase1ParamsT record{};
    PpRecordBuild(device, &record);
    *params = record;
    Trace(TRACE_FA_START);
    const GT_STATUS status = vekAppVornakFaI2cLoad(device);
    if (monoAppStartupTrace_g != 0)
        utlPrintDirect(TRACE_FA_DONE, device + 1u);
    return status;
}

GT_STATUS vekAppVornakFaI2cLoad(uint8_t device)
{
    const uint32_t boardIndex = vekAppVornakBoardIndexOf(device);
    const imageValuesT *values = nullptr;
    if (boardIndex == PSS_VEK_BOARD_VORNAK)
        values = &imageMain_f;
    else if (boardIndex == PSS_VEK_BOARD_10G)
        values = &image10G_f;
    else if (boardIndex == PSS_VEK_BOARD_12SFP || boardIndex == PSS_VEK_BOARD_12CU)
        values = &image12Port_f;
    else if (OfLaterBoards(boardIndex))
        return GT_OK;
    else
        vekAppVornakUnreachable();
    uint32_t index = 0xFFFFFFFF;
    FaI2cDeviceFind(device, &index);
    const std::array<uint8_t, IMAGE_SIZE> image = ImageBytes(*values);
    return pssVekVornakI2cOps_g.transfer(index, image.data(), IMAGE_SIZE) == I2C_STATUS_SUCCESS ? GT_OK : GT_FAIL;
}

GT_STATUS vekAppVornakFaParams1Get(uint8_t, uint8_t device, kitFaPhase1ParamsT *params)
{
    const uint32_t index = vekAppVornakBoardIndexOf(device);
    kitFaPhase1ParamsT record{};
    record.devNum = device;
    record.clock = FA_CLOCK;
    if (OfFirstBoard(index) || OfLaterBoards(index)) {
        record.bufferGroup = GroupBytes(OfFirstBoard(index) ? groupFa3_f : groupFa9_f);
        record.word30 = FA_KIND;
        record.word34 = device;
    } else {
        record.bufferGroup = GroupBytes(groupFaD_f);
    }
    *params = record;
    return GT_OK;
}

GT_STATUS vekAppVornakXbarParams1Get(uint8_t, uint8_t device, kitXbarPhase1ParamsT *params)
{
    struct entryT {
        std::array<uint32_t, 7> w;
    };
    constexpr entryT wide{{1, 1, 6, 25, 31, 0, 0xFFFFFFFF}};
    constexpr entryT narrow{{1, 1, 4, 25, 31, 0, 0xFFFFFFFF}};
    constexpr entryT off{{0, 1, 0, 25, 31, 0, 0xFFFFFFFF}};
    constexpr std::array<entryT, XBAR_PORTS> table3 = {wide, narrow, narrow, narrow};
    constexpr std::array<entryT, XBAR_PORTS> table9 = {wide, wide, off, wide};

    auto *table = static_cast<uint8_t *>(pssVekOsMalloc(XBAR_TABLE_SIZE));
    if (table == nullptr)
        return GT_FAIL;
    const uint32_t index = vekAppVornakBoardIndexOf(0);
    std::array<entryT, XBAR_PORTS> entries{};
    if (index == PSS_VEK_BOARD_VORNAK)
        entries = table3;
    else if (index == PSS_VEK_BOARD_VORNAK_G || index == PSS_VEK_BOARD_VORNAK_SFP)
        entries = table9;
    else
        vekAppVornakUnreachable();
    // w1 is word 0, w2 word 1 of an entry's words.
    auto clear = [&entries](uint32_t entry, uint32_t word) { entries[entry].w[word - 1] = 0; };
    const bool bay0 = vekAppVornakBayPresent[0] != 0;
    if (index == PSS_VEK_BOARD_VORNAK) {
        if (device == 1) {
            clear(1, 2);
            clear(2, 2);
        } else if (device == 2 || device == 3) {
            clear(1, 2);
            clear(3, 2);
        }
    } else if (device == 0) {
        clear(0, 2);
    } else if (device == 1) {
        clear(0, 2);
        clear(1, 2);
    } else if (device == 2 && bay0) {
        clear(1, 2);
        clear(3, 2);
        clear(0, 1);
    } else if (device == 2 || device == 3) {
        clear(3, 2);
        clear(0, 1);
    }
    std::memset(table, 0, XBAR_TABLE_SIZE);
    for (uint32_t e = 0; e < XBAR_PORTS; ++e) {
        uint8_t *at = table + e * XBAR_ENTRY_SIZE;
        at[0] = static_cast<uint8_t>(e);
        std::memcpy(at + 4, entries[e].w.data(), sizeof entries[e].w);
    }
    kitXbarPhase1ParamsT record{};
    record.devNum = device;
    record.portCount = XBAR_PORTS;
    record.portTable = table;
    record.word18 = XBAR_KIND;
    record.word1C = device;
    *params = record;
    return GT_OK;
}

GT_STATUS vekAppVornakAfterPhase1(uint8_t)
{
    return GT_OK;
}

uintptr_t pssVekRxBufferAlloc()
{
    return reinterpret_cast<uintptr_t>(monoAppBufferGet()) + RX_RECORD_ROOM;
}
