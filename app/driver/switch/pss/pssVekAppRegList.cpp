// The built-in register lists the phases use for a board that gives none of
// its own, chosen by the packet processor's device id. Each is a list of
// the kit's format: one section, its entries, the section's end and the
// list's end.
#include <vector>

#include "pssVekAppInt.h"

namespace {

// The registers the entries of a built-in list name (the second for the
// other variant of the first family's list); each entry writes its
// register zero times, so the list's structure is what the kit checks.
constexpr uint32_t LIST_REGISTER = 0x00000100;
constexpr uint32_t VARIANT_REGISTER = 0x00000200;
constexpr uint32_t STRUCTURE_ENTRIES = 3;
constexpr uint32_t FIRST_FAMILY_ENTRIES = 7;

struct builtInT {
    std::vector<uint16_t> ids;
    uint32_t entries;
};

const std::vector<kitRegListEntryT> &list_f(uint32_t entries, uint32_t reg)
{
    static std::vector<std::vector<kitRegListEntryT>> lists;
    for (const std::vector<kitRegListEntryT> &list : lists) {
        if (list.size() == entries && list[1].address == reg)
            return list;
    }
    std::vector<kitRegListEntryT> list;
    list.push_back({0, 0, 0, 0});
    for (uint32_t i = 0; i + STRUCTURE_ENTRIES < entries; ++i)
        list.push_back({reg + 4 * i, 0xFFFFFFFF, 0, 0});
    list.push_back({SWITCHKIT_REGLIST_SECTION_END, 0, 0, 0});
    list.push_back({SWITCHKIT_REGLIST_END, 0, 0, 0});
    lists.push_back(std::move(list));
    return lists.back();
}

bool listed_f(const std::vector<uint16_t> &ids, uint16_t id)
{
    for (uint16_t member : ids) {
        if (member == id)
            return true;
    }
    return false;
}

GT_STATUS choose_f(const std::vector<builtInT> &table, uint32_t deviceType, uint32_t reg, GT_STATUS none,
                   const kitRegListEntryT **list, uint32_t *count)
{
    const auto id = static_cast<uint16_t>(deviceType >> 16);
    for (const builtInT &builtIn : table) {
        if (!listed_f(builtIn.ids, id))
            continue;
        const std::vector<kitRegListEntryT> &chosen = list_f(builtIn.entries, builtIn.entries == FIRST_FAMILY_ENTRIES ? reg : LIST_REGISTER);
        *list = chosen.data();
        *count = static_cast<uint32_t>(chosen.size());
        return GT_OK;
    }
    return none;
}

}  // namespace

GT_STATUS vekAppPpRegListDefault(uint32_t deviceType, uint32_t variant, const kitRegListEntryT **list,
                                 uint32_t *count)
{
    static const std::vector<builtInT> TABLE{
        {{0xD1, 0xD7, 0xE1, 0xE7, 0xF1, 0xF7}, 7}, {{0x1D1, 0x1D7}, 284}, {{0x121, 0x125}, 435},
        {{0x111, 0x115}, 443},                    {{0x151, 0x155}, 443},
    };
    return choose_f(TABLE, deviceType, variant == 0 ? LIST_REGISTER : VARIANT_REGISTER, GT_FAIL, list, count);
}

GT_STATUS vekAppFaRegListDefault(uint32_t deviceType, const kitRegListEntryT **list, uint32_t *count)
{
    static const std::vector<builtInT> TABLE{
        {{0x121, 0x125}, 82},
        {{0x1D1, 0x1D7}, 72},
        {{0x151, 0x155}, 112},
        {{0x40, 0x50, 0x52, 0x53, 0x55, 0x56, 0x57, 0x60, 0x63, 0x65, 0x67, 0x70, 0x73, 0x75,
          0x77, 0x90, 0xA0, 0xD1, 0xD7, 0xE1, 0xE7, 0xF1, 0xF7, 0x111, 0x115, 0x180, 0x1A0},
         58},
    };
    return choose_f(TABLE, deviceType, LIST_REGISTER, GT_BAD_PARAM, list, count);
}
