// The System module's initialiser, the first of the init order: the buffer
// pool and its start-up reserve, the tick's dividers, the utility library,
// the board information, the random seed, the system group and the
// environment monitor.
#include "env_monitoring_app.h"
#include "eth.h"
#include "ethconf.h"
#include "if_table.h"
#include "led_interface.h"
#include "led_interface_auxiliary.h"
#include "mib_ii.h"
#include "mono.h"
#include "mono_app_int.h"
#include "shell_cmd_help.h"
#include "shim_board_info.h"
#include "snmp_mib.h"
#include "sys.h"
#include "utlasn1.h"
#include "utldtmsg.h"
#include "utlecmp.h"
#include "utlfree.h"
#include "utlgen.h"
#include "utlhash.h"
#include "utllist.h"
#include "utlprint.h"
#include "utlskip.h"
#include "utltimer.h"
#include "xcvr_interface.h"
#include "utltree.h"
#include "uis_interface.h"

namespace {

// The System module's own arena.
utlFreeArenaT sysArena_f{};

}  // namespace

void sysUtilitiesInitialise()
{
    utlListInit();
    utlAsn1Init();
    utlHashInit();
    utlDtmsgInit();
    utlEcmpModuleInit();
    utlTimerModuleInit();
    treeEngineInit();
    ifTableInit();
    utlFreeArenaInit(&sysArena_f);
    utlPrintInit();
    utlGenInit();
    utlSkipListInit();
    utlFreeStatsInit();
    // Registers modules 103 and 5 as free-list owners.
    utlFreeOwnersInit();
}

void sysInitialise()
{
    // Without a pool the application cannot run; the first take then ends
    // in the empty-pool trap, which names the cause.
    monoAppBufferPoolInit();
    monoAppBufferReserveTake();
    monoAppTickDividersInit();
    sysUtilitiesInitialise();
    boardInfoInit();
    // The CPU's own Ethernet controllers, before the modules' initialisers
    // create their interfaces.
    uint8_t baseMac[UIS_BOARD_MAC_SIZE] = {};
    UisBoardMacGet(baseMac);
    ethHostModelsStart();
    ethconfBoardSetup(boardTypeCodeGet(0), baseMac);
    sysRandomSeed();
    sysGroupInit();
    envmonClientInit();
    LedControlInitialise();
    LedAuxInitialise();
    // A failure leaves the transceiver calls answering with their own
    // failure status; nothing at start-up depends on them yet.
    XcvrApiInitialise();
    envmonAlarmInit();
    sysMessagesInstall();
    helpInit();
    // The MIB tree with the system's tables, before the module initialisers
    // that follow register theirs.
    snmpMibInit();
}
