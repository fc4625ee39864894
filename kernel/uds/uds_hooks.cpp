// The environment monitor's module hooks: its bay poll reports a board
// inserted into or removed from bay 0 or 1, and the bay is checked.
#include "envmon_server.h"
#include "uds_server_int.h"

namespace {

constexpr uint32_t hookedBays_f = 2;

void boardInserted_f(uint32_t bay)
{
    if (bay < hookedBays_f)
        UdsBayCheck(UDS_MAIN_BOARD_ID, bay, UDS_BAY_CHECK_INSERTION);
}

void boardRemoved_f(uint32_t bay)
{
    if (bay < hookedBays_f)
        UdsBayCheck(UDS_MAIN_BOARD_ID, bay, UDS_BAY_CHECK_REMOVAL);
}

}  // namespace

void UdsHooksInstall() { EnvmonModuleHooksSet(boardInserted_f, boardRemoved_f); }
