// The user-defined fields the kit extracts for the match-field codes 8 to
// 172: row i is kit field 26 + i. Layer-2 bytes 14 to 25, the IPv4, IPv6
// and IPX header fields, the layer-4 ports and TCP flags, then layer-5
// bytes 0 to 63 and layer-3 bytes 0 to 66 one byte each.
#include "swmxpclminit.h"

#include <array>

namespace {

constexpr uint32_t L2 = KIT_PCL_OFFSET_L2;
constexpr uint32_t L3 = KIT_PCL_OFFSET_L3;
constexpr uint32_t L4 = KIT_PCL_OFFSET_L4;
constexpr uint32_t L5 = KIT_PCL_OFFSET_L5;

constexpr uint32_t HEADER_ROWS = 34;
constexpr uint32_t L5_ROWS = 64;
constexpr uint32_t L3_ROWS = 67;
static_assert(HEADER_ROWS + L5_ROWS + L3_ROWS == SWMX_PCL_UDF_ROWS);

constexpr std::array<kitPclUdfT, HEADER_ROWS> HEADER_FIELDS = {{
    {L2, 14, 1, 0, 0},  // 26
    {L2, 15, 1, 0, 0},  // 27
    {L2, 16, 2, 0, 0},  // 28
    {L2, 18, 1, 0, 0},  // 29
    {L2, 19, 1, 0, 0},  // 30
    {L2, 20, 1, 0, 0},  // 31
    {L2, 21, 1, 0, 0},  // 32
    {L2, 22, 1, 0, 0},  // 33
    {L2, 23, 1, 0, 0},  // 34
    {L2, 24, 1, 0, 0},  // 35
    {L2, 25, 1, 0, 0},  // 36
    {L3, 0, 1, 4, 0},   // 37 IPv4 header length
    {L3, 1, 1, 0, 0},   // 38 IPv4 type of service
    {L3, 6, 1, 0, 5},   // 39 IPv4 flags
    {L3, 9, 1, 0, 0},   // 40 IPv4 protocol
    {L3, 12, 4, 0, 0},  // 41 IPv4 source address
    {L3, 16, 4, 0, 0},  // 42 IPv4 destination address
    {L4, 0, 2, 0, 0},   // 43 layer-4 source port
    {L4, 2, 2, 0, 0},   // 44 layer-4 destination port
    {L4, 13, 1, 2, 0},  // 45 TCP flags
    {L3, 0, 1, 0, 0},   // 46 IPv6 header byte 0
    {L3, 1, 1, 0, 0},   // 47 IPv6 header byte 1
    {L3, 6, 1, 0, 0},   // 48 IPv6 next header
    {L3, 8, 1, 0, 0},   // 49 IPv6 header byte 8
    {L3, 24, 1, 0, 0},  // 50 IPv6 header byte 24
    {L3, 40, 1, 0, 0},  // 51 port bytes behind a 40-byte IPv6 header
    {L3, 41, 1, 0, 0},  // 52
    {L3, 42, 1, 0, 0},  // 53
    {L3, 43, 1, 0, 0},  // 54
    {L3, 53, 1, 2, 0},  // 55 TCP flags behind a 40-byte IPv6 header
    {L3, 5, 1, 0, 0},   // 56 IPX packet type
    {L3, 6, 4, 0, 0},   // 57 IPX destination network
    {L3, 16, 2, 0, 0},  // 58 IPX destination socket
    {L3, 28, 2, 0, 0},  // 59 IPX source socket
}};

constexpr std::array<kitPclUdfT, SWMX_PCL_UDF_ROWS> tableBuild_f()
{
    std::array<kitPclUdfT, SWMX_PCL_UDF_ROWS> table{};
    uint32_t row = 0;
    for (const kitPclUdfT &field : HEADER_FIELDS)
        table[row++] = field;
    for (uint32_t offset = 0; offset < L5_ROWS; ++offset)
        table[row++] = {L5, static_cast<uint8_t>(offset), 1, 0, 0};
    for (uint32_t offset = 0; offset < L3_ROWS; ++offset)
        table[row++] = {L3, static_cast<uint8_t>(offset), 1, 0, 0};
    return table;
}

constexpr std::array<kitPclUdfT, SWMX_PCL_UDF_ROWS> userDefField = tableBuild_f();

}  // namespace

const kitPclUdfT &swmxPclUserDefField(uint32_t row)
{
    return userDefField[row];
}
