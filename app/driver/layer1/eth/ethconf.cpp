// The board Ethernet configuration: the records of the controllers that the
// base board's type code says exist.
#include "ethconf.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "eth.h"
#include "eth85xxT.h"
#include "ethfec.h"
#include "if_table.h"
#include "mono.h"
#include "shim_board_info_slot.h"
#include "utl_trap.h"
#include "utlsprint.h"

ethConfigT *ethConfigTable[ETH_UNIT_LIMIT] = {};
ethConfigT *ethDormantConfigTable[ETH_UNIT_LIMIT] = {};
uint32_t ethConfigUnitNext = 0;
uint32_t ethInstanceCount = 0;

namespace {

constexpr utlTrapCodeT ETHCONF_TRAP_BAD_MAC = 3;

constexpr uint32_t FEC_REGS = 0xFF000E00;
constexpr uint32_t FEC_WORD = 0x02050000;
constexpr uint32_t FEC_CLOCK = 80000000;
constexpr uint32_t FEC_BOARD_IF = 3;

constexpr uint32_t TSEC1_REGS = 0xFF724000;
constexpr uint32_t TSEC2_REGS = 0xFF725000;

constexpr std::array<uint16_t, 10> FEC_BOARDS = {0x3D, 0x3E, 0x3F, 0x49, 0x4E, 0x5E, 0xB5, 0xB6, 0xC1, 0xC2};
constexpr std::array<uint16_t, 3> FEC_BOARDS_UNNAMED = {0x3D, 0x3F, 0x49};
constexpr std::array<uint16_t, 4> TWO_TSEC_BOARDS = {0xF0, 0xF1, 0xF2, 0x115};
constexpr std::array<uint16_t, 4> ONE_TSEC_BOARDS = {0xFF, 0x118, 0x10E, 0x10F};

// One TSEC record's board values.
struct tsecBoardT {
    uint32_t macOffset;
    ethTsecConfigT tsec;
    uint32_t boardIf;
};

constexpr tsecBoardT TWO_TSEC[] = {
    {1, {TSEC1_REGS, TSEC1_REGS, 0x11, 0xFF790D11, 0x20, ETH_SPEED_CAP_NO_1000, 0, 0x2D, 1}, 7},
    {2, {TSEC2_REGS, TSEC1_REGS, 0x13, 0xFF790D11, 0x20, ETH_SPEED_CAP_NO_1000, 1, 0x33, 2}, 8},
};
constexpr tsecBoardT ONE_TSEC = {1, {TSEC1_REGS, TSEC1_REGS, 1, 0xFF0000AE, 0, ETH_SPEED_CAP_1000, 0, 0x2D, 0x40}, 2};

// The records themselves: one per unit, handed out in unit order.
std::array<ethConfigT, ETH_UNIT_LIMIT> ethconfStore_f{};

template <size_t N>
bool ethconfIn_f(const std::array<uint16_t, N> &codes, uint16_t typeCode)
{
    return std::find(codes.begin(), codes.end(), typeCode) != codes.end();
}

// Base + n: the last three bytes as one 24-bit number, the carry lost.
void ethconfMacOffset_f(const uint8_t base[ETH_MAC_SIZE], uint32_t n, uint8_t out[ETH_MAC_SIZE])
{
    const uint32_t low = ((uint32_t{base[3]} << 16 | uint32_t{base[4]} << 8 | base[5]) + n) & 0xFFFFFF;
    std::memcpy(out, base, 3);
    out[3] = static_cast<uint8_t>(low >> 16);
    out[4] = static_cast<uint8_t>(low >> 8);
    out[5] = static_cast<uint8_t>(low);
}

// A record with the common values of every template, entered at the next unit.
ethConfigT *ethconfRecordNew_f(uint8_t controllerType, const ethDriverOpsT *ops)
{
    const uint32_t unit = ethConfigUnitNext;
    ethConfigT *config = &ethconfStore_f[unit];
    *config = ethConfigT{};
    config->unit = static_cast<uint8_t>(unit);
    config->controllerType = controllerType;
    config->linkTestFlag = 1;
    config->linkSource = ETH_LINK_SOURCE_DRIVER;
    config->ifRecord = ifCreate();
    config->driverOps = ops;
    ethConfigTable[unit] = config;
    return config;
}

void ethconfFecSetup_f(uint16_t typeCode, const uint8_t baseMac[ETH_MAC_SIZE])
{
    ethConfigT *config = ethconfRecordNew_f(ETH_CTRL_M860F, &ethFecDriverOps);
    config->fec = {FEC_REGS, FEC_WORD, FEC_CLOCK};
    std::memcpy(config->macAddress, baseMac, ETH_MAC_SIZE);
    ethconfMacCheck(config->macAddress);
    if (!ethconfIn_f(FEC_BOARDS_UNNAMED, typeCode))
        ethconfBoardIfName(FEC_BOARD_IF, config->unit);
    ++ethConfigUnitNext;
}

void ethconfTsecSetup_f(const tsecBoardT &board, const uint8_t baseMac[ETH_MAC_SIZE])
{
    ethConfigT *config = ethconfRecordNew_f(ETH_CTRL_M85XXT, &tsecDriverOps);
    config->tsec = board.tsec;
    ethconfMacOffset_f(baseMac, board.macOffset, config->macAddress);
    ethconfMacCheck(config->macAddress);
    ethconfBoardIfName(board.boardIf, config->unit);
    ++ethConfigUnitNext;
}

}  // namespace

void ethconfClear()
{
    std::fill(std::begin(ethConfigTable), std::end(ethConfigTable), nullptr);
    std::fill(std::begin(ethDormantConfigTable), std::end(ethDormantConfigTable), nullptr);
    ethconfStore_f = {};
    ethConfigUnitNext = 0;
    ethInstanceCount = 0;
}

void ethconfMacCheck(const uint8_t address[ETH_MAC_SIZE])
{
    const bool zero = std::all_of(address, address + ETH_MAC_SIZE, [](uint8_t byte) { return byte == 0; });
    if ((address[0] & 0x01) != 0 || zero)
        UtlTrap(ETHCONF_TRAP_BAD_MAC);
}

void ethconfBoardIfName(uint32_t number, uint32_t unit)
{
    boardIfT *record = boardIfGet(0, number);
    const ethConfigT *config = unit < ETH_UNIT_LIMIT ? ethConfigTable[unit] : nullptr;
    if (record == nullptr || config == nullptr || config->ifRecord == nullptr)
        return;
    record->id = config->ifRecord->ifIndex;
    utlSprint(record->name, "eth%u", unit);
    record->link = static_cast<int32_t>(unit);
}

void ethconfCountUnits()
{
    ethInstanceCount = 0;
    for (uint32_t unit = 0; unit < ETH_UNIT_LIMIT; ++unit) {
        if (ethConfigTable[unit] != nullptr || ethDormantConfigTable[unit] != nullptr)
            ethInstanceCount = unit + 1;
    }
}

uint32_t ethconfFreeUnit()
{
    for (uint32_t unit = 0; unit < ETH_UNIT_LIMIT; ++unit) {
        if (ethConfigTable[unit] == nullptr && ethDormantConfigTable[unit] == nullptr)
            return unit;
    }
    monoAppAssertFail(MONO_APP_ASSERT_DEBUG, "ethconf", __LINE__);
    return ETH_UNIT_LIMIT;
}

void ethconfBoardSetup(uint16_t typeCode, const uint8_t baseMac[ETH_MAC_SIZE])
{
    if (ethconfIn_f(FEC_BOARDS, typeCode)) {
        ethconfFecSetup_f(typeCode, baseMac);
    } else if (ethconfIn_f(TWO_TSEC_BOARDS, typeCode)) {
        for (const tsecBoardT &board : TWO_TSEC)
            ethconfTsecSetup_f(board, baseMac);
    } else if (ethconfIn_f(ONE_TSEC_BOARDS, typeCode)) {
        ethconfTsecSetup_f(ONE_TSEC, baseMac);
        tsecBoardRegisterWrite(TSEC_BOARD_PHY_ENABLE_REGISTER, 0);
    }
    ethconfCountUnits();
}
