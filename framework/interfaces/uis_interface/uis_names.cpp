// Display names of board types, board classes and modules. A number without
// a name of its own reads as its kind and number ("Board type 17"); index 0
// of each table reads "Unknown". The tables are built at compile time, so a
// name stays valid for the life of the program.
#include <array>

#include "uis_interface_int.h"

namespace {

constexpr uint32_t nameSize_f = 24;
using nameT = std::array<char, nameSize_f>;

constexpr char unknown_f[] = "Unknown";

// `prefix` followed by `number` in decimal.
constexpr nameT NumberedName(const char *prefix, uint32_t number)
{
    nameT name = {};
    uint32_t at = 0;
    while (prefix[at] != '\0') {
        name[at] = prefix[at];
        ++at;
    }
    char digits[10] = {};
    uint32_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count != 0)
        name[at++] = digits[--count];
    return name;
}

template <uint32_t Count>
constexpr std::array<nameT, Count> NameTable(const char *prefix, uint32_t firstNumber)
{
    std::array<nameT, Count> table = {};
    for (uint32_t at = 0; at < sizeof unknown_f; ++at)
        table[0][at] = unknown_f[at];
    for (uint32_t index = 1; index < Count; ++index)
        table[index] = NumberedName(prefix, firstNumber + index);
    return table;
}

constexpr uint32_t moduleCount_f = UIS_MODULE_TYPE_LAST - UIS_MODULE_TYPE_FIRST + 2;

constexpr auto boardTypeNames_f = NameTable<UIS_BOARD_TYPE_LIMIT>("Board type ", 0);
constexpr auto boardClassNames_f = NameTable<UIS_BOARD_CLASS_COUNT>("Board class ", 0);
// Index 1 is the first module type.
constexpr auto moduleNames_f = NameTable<moduleCount_f>("Module ", UIS_MODULE_TYPE_FIRST - 1);

static_assert(NumberedName("Board type ", 280)[13] == '0');

}  // namespace

const char *UisBoardTypeNameGet(uint32_t boardType)
{
    if (!uisInitialised_g)
        return "";
    return boardTypeNames_f[boardType < UIS_BOARD_TYPE_LIMIT ? boardType : 0].data();
}

const char *UisBoardClassNameGet(uint32_t boardClass)
{
    if (!uisInitialised_g)
        return "";
    return boardClassNames_f[boardClass < UIS_BOARD_CLASS_COUNT ? boardClass : 0].data();
}

const char *UisModuleTypeNameGet(uint32_t boardType)
{
    if (!uisInitialised_g)
        return "";
    if (boardType < UIS_MODULE_TYPE_FIRST || boardType > UIS_MODULE_TYPE_LAST)
        return nullptr;
    return moduleNames_f[boardType - UIS_MODULE_TYPE_FIRST + 1].data();
}

namespace {

// The board classes of the types 201 to 280, as ranges; types in none of
// them have class 0.
struct boardClassRangeT {
    uint16_t first;
    uint16_t last;
    uint8_t boardClass;
};

constexpr boardClassRangeT boardClassRanges_f[] = {
    {201, 204, 13}, {205, 205, 7},   {210, 210, 17}, {212, 214, 19}, {215, 216, 15},
    {217, 237, 13}, {238, 238, 18},  {239, 239, 12}, {240, 242, 13}, {243, 246, 12},
    {251, 252, 18}, {253, 254, 19},  {255, 255, 13}, {263, 264, 19}, {265, 267, 12},
    {270, 271, 13}, {272, 274, 12},  {278, 278, 13}, {279, 279, 12}, {280, 280, 13},
};

}  // namespace

uint32_t UisBoardClassGet(uint32_t boardType)
{
    if (!uisInitialised_g)
        return 0;
    for (const boardClassRangeT &range : boardClassRanges_f) {
        if (boardType >= range.first && boardType <= range.last)
            return range.boardClass;
    }
    return 0;
}
