// The start-up of the service: the main board of the boot information's
// type configured (its components, switch-chip reset, personality, bays
// and unit record, then its bays checked), discovery's end published as
// phase 3, and the environment monitor's module hooks installed.
#include "board_boot.h"
#include "os.h"
#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t phaseDiscovered_f = 3;
constexpr uint32_t initialisedPollMicroseconds_f = 10000;

constexpr char warningNoService_f[] = "\r\n WARNING: Unit information service not reached\r\n\r\n";
constexpr char warningMainBoard_f[] =
    "\r\n WARNING: Main board of type %u not configured\r\n\r\n";

}  // namespace

BOOL UdsStart()
{
    UdsConfigurationReset();
    if (!UisInterfaceInitialise()) {
        UdsPrint(warningNoService_f);
        return FALSE;
    }
    while (!UisOp25())
        OsSleepMicroseconds(initialisedPollMicroseconds_f);

    uint32_t type = 0;
    BootInfoUdsValueBGet(&type);
    boardPersonalityRecordT personality;
    personality.boardType = type;
    uint32_t boardId = UDS_NONE;
    const BOOL configured =
        UdsBoardConfigure(type, UisBoardClassGet(type), UDS_NONE, 0, personality, &boardId);
    if (!configured)
        UdsPrint(warningMainBoard_f, type);
    // A main board that was not configured has not published its phases;
    // the services waiting for them start all the same.
    for (uint32_t phase = 1; phase <= phaseDiscovered_f; ++phase)
        UisOp26(phase);
    if (configured)
        UdsHooksInstall();
    return configured;
}
