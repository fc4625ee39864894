// The switch-chip model in the application process: made from the board
// description, run threaded, its control socket served in the board
// directory, all before the switch module's start calls the kit.
#include "mono_app_switchkit.h"

#include <cstdio>
#include <string>

#include "board_description.h"
#include "os.h"
#include "switchkit_model.h"

namespace {

void report_f(const std::string &text)
{
    std::fprintf(stderr, "quillon: switch-chip model: %s\n", text.c_str());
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
    const GT_STATUS made = SwitchKitModelFromBoard(board, &reason);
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
