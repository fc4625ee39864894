// The switch-chip model in the application process: made from the board
// description and the modules the unit information finds in the main
// board's bays, run threaded, its control socket served in the board
// directory, all before the switch module's start calls the kit.
#include "mono_app_switchkit.h"

#include <cstdio>
#include <string>

#include "board_description.h"
#include "os.h"
#include "switchkit_model.h"
#include "uis_interface.h"
#include "utl_wire.h"

namespace {

// The main board's record, and its bays' entries: the bay's number among
// bays of its class, the class, the board it holds and that board's type.
constexpr uint32_t MAIN_BOARD = 0;
constexpr uint32_t BAY_NUMBER_AT = 16;
constexpr uint32_t BAY_CLASS_AT = 60;
constexpr uint32_t BAY_OCCUPANT_AT = 112;
constexpr uint32_t BAY_OCCUPANT_TYPE_AT = 116;
constexpr uint32_t BAY_EMPTY = 0xFFFFFFFF;

void report_f(const std::string &text)
{
    std::fprintf(stderr, "quillon: switch-chip model: %s\n", text.c_str());
}

// The board type of the module in each expansion-module bay (0: none).
switchKitBayModulesT bayModulesRead_f()
{
    switchKitBayModulesT modules{};
    uint32_t count = 0;
    if (UisBoardBayCountGet(MAIN_BOARD, &count) != UIS_STATUS_SUCCESS)
        return modules;
    for (uint32_t bay = 0; bay < count; ++bay) {
        uint8_t entry[UIS_BAY_RECORD_SIZE] = {};
        if (UisBoardBayGet(MAIN_BOARD, bay, entry) != UIS_STATUS_SUCCESS ||
            UtlWireGetU32(entry + BAY_CLASS_AT) != UIS_BOARD_CLASS_EXPANSION_MODULE ||
            UtlWireGetU32(entry + BAY_OCCUPANT_AT) == BAY_EMPTY)
            continue;
        const uint32_t number = UtlWireGetU32(entry + BAY_NUMBER_AT);
        if (number < modules.size())
            modules[number] = UtlWireGetU32(entry + BAY_OCCUPANT_TYPE_AT);
    }
    return modules;
}

}  // namespace

bool monoAppSwitchKitStart()
{
    const char *directory = nullptr;
    if (OsBoardDirectoryGet(&directory) != Success) {
        report_f("no board directory, not hosted");
        return false;
    }
    boardDescriptionT board;
    std::string reason;
    if (BoardDescriptionRead(&board, &reason) == FALSE) {
        report_f(reason + "; the default board without ports is played");
        board = boardDescriptionT{};
    }
    reason.clear();
    const GT_STATUS made = SwitchKitModelFromBoard(board, bayModulesRead_f(), &reason);
    if (made == GT_BAD_PARAM) {
        report_f(reason + ", not hosted");
        return false;
    }
    if (made != GT_OK)
        report_f(reason);
    bool hosted = true;
    if (SwitchKitModelThreadsStart() != GT_OK) {
        report_f("its threads cannot be started: frames wait on the wires");
        hosted = false;
    }
    reason.clear();
    if (SwitchKitModelControlStart(directory, &reason) != GT_OK) {
        report_f(reason);
        hosted = false;
    }
    return hosted;
}
