// The Vornak boards' register lists of phase 1: per board index one list
// for the packet processor and one for its fabric adapter, in the kit's
// register-list format (a section opened, the settings, the section closed,
// the list's end).
#include <array>

#include "pssVekVornak.h"
#include "pssVekVornakInt.h"

namespace {

constexpr uint32_t FULL_MASK = 0xFFFFFFFF;
constexpr uint32_t MARKERS = 3;
// Where each list's settings start in the device's configuration space.
constexpr uint32_t PP_SETTINGS_BASE = 0x0B800000;
constexpr uint32_t FA_SETTINGS_BASE = 0x0B900000;

// A list of `N` entries: the section marker, N - 3 settings of consecutive
// configuration words (each one's value its own index over `seed`), the
// section's end and the list's end.
template <size_t N>
constexpr std::array<kitRegListEntryT, N> List(uint32_t base, uint32_t seed)
{
    static_assert(N > MARKERS);
    std::array<kitRegListEntryT, N> list{};
    list[0] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < N - MARKERS; ++i)
        list[i + 1] = {base + 4 * i, FULL_MASK, seed + i, 1};
    list[N - 2] = {SWITCHKIT_REGLIST_SECTION_END, 0, 0, 0};
    list[N - 1] = {SWITCHKIT_REGLIST_END, 0, 0, 0};
    return list;
}

constexpr auto ppMain_f = List<163>(PP_SETTINGS_BASE, 0x00030000);
constexpr auto pp10G_f = List<149>(PP_SETTINGS_BASE, 0x00060000);
constexpr auto pp10GI_f = List<450>(PP_SETTINGS_BASE, 0x000B0000);
constexpr auto ppOthers_f = List<441>(PP_SETTINGS_BASE, 0x00090000);
constexpr auto faMain_f = List<75>(FA_SETTINGS_BASE, 0x00030000);
constexpr auto fa10GI_f = List<116>(FA_SETTINGS_BASE, 0x000B0000);
constexpr auto faOthers_f = List<66>(FA_SETTINGS_BASE, 0x00090000);

template <size_t N>
GT_STATUS Give(const std::array<kitRegListEntryT, N> &chosen, const kitRegListEntryT **list, uint32_t *count)
{
    *list = chosen.data();
    *count = N;
    return GT_OK;
}

}  // namespace

GT_STATUS vekAppVornakPpRegListGet(uint8_t, uint8_t device, const kitRegListEntryT **list, uint32_t *count)
{
    switch (vekAppVornakBoardIndexOf(device)) {
    case PSS_VEK_BOARD_VORNAK:
    case PSS_VEK_BOARD_12SFP:
    case PSS_VEK_BOARD_12CU:
        return Give(ppMain_f, list, count);
    case PSS_VEK_BOARD_10G:
        return Give(pp10G_f, list, count);
    case PSS_VEK_BOARD_10G_I:
        return Give(pp10GI_f, list, count);
    case PSS_VEK_BOARD_VORNAK_G:
    case PSS_VEK_BOARD_VORNAK_SFP:
    case PSS_VEK_BOARD_12SFP_I:
    case PSS_VEK_BOARD_12CU_I:
        return Give(ppOthers_f, list, count);
    default:
        vekAppVornakUnreachable();
    }
}

GT_STATUS vekAppVornakFaRegListGet(uint8_t, uint8_t device, const kitRegListEntryT **list, uint32_t *count)
{
    switch (vekAppVornakBoardIndexOf(device)) {
    case PSS_VEK_BOARD_VORNAK:
    case PSS_VEK_BOARD_10G:
    case PSS_VEK_BOARD_12SFP:
    case PSS_VEK_BOARD_12CU:
        return Give(faMain_f, list, count);
    case PSS_VEK_BOARD_10G_I:
        return Give(fa10GI_f, list, count);
    case PSS_VEK_BOARD_VORNAK_G:
    case PSS_VEK_BOARD_VORNAK_SFP:
    case PSS_VEK_BOARD_12SFP_I:
    case PSS_VEK_BOARD_12CU_I:
        return Give(faOthers_f, list, count);
    default:
        vekAppVornakUnreachable();
    }
}
