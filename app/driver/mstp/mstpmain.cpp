// MSTP's start-up: the bridge record, the port and CIST port records, the
// CIST's STP index, kit spanning-tree group and GVRP application, the
// defaults and the VID map with its digest. MSTP starts disabled.
#include <cstring>

#include "garp.h"
#include "mstpcmd.h"
#include "mstpint.h"
#include "mstpmachint.h"
#include "shell_cmd_debug.h"
#include "stp.h"
#include "swiprim.h"

namespace {

constexpr char SOURCE[] = "mstpmain";

uint32_t mstiMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const mstpTreeT *>(item)->mstiId == key ? UTL_LIST_MATCH : 0;
}

// A new MSTI goes before the first MSTI with a higher id.
uint32_t mstiOrder_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const mstpTreeT *>(key)->mstiId > reinterpret_cast<const mstpTreeT *>(item)->mstiId
               ? UTL_LIST_ORDER_AFTER
               : UTL_LIST_ORDER_BEFORE;
}

// The free lists and the MSTI list live as long as the process: a second
// start (a test's next unit) finds them made.
void listsCreate_f()
{
    static bool made = false;
    if (made)
        return;
    utlFreeListCreate(&mstpBridge_g.portFree, sizeof(mstpPortT));
    utlFreeListCreate(&mstpBridge_g.cistPortFree, sizeof(mstpTreePortT));
    utlFreeListCreate(&mstpBridge_g.mstiFree, sizeof(mstpTreeT));
    utlFreeListCreate(&mstpBridge_g.mstiPortFree, sizeof(mstpTreePortT));
    mstpBridge_g.mstiList = utlListCreate(UTL_LIST_SORTED, mstiMatch_f, mstiOrder_f);
    made = true;
}

// A port record and a CIST port record for every port of scope 3; a
// record already held from an earlier start is kept.
void portRecordsTake_f(switchPortMapT *all)
{
    switchPortMapClear(all);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (port >= MSTP_PORTS_MAX)
            mstpAssertFail(SOURCE, __LINE__);
        if (mstpBridge_g.ports[port] == nullptr) {
            auto *record = static_cast<mstpPortT *>(utlFreeListGetZeroed(&mstpBridge_g.portFree));
            record->port = port;
            utlTimerInitInQueue(&record->portTimer, &mstpTimerQueue_g, mstpPtmTick, port);
            mstpBridge_g.ports[port] = record;
        }
        if (mstpBridge_g.cistPorts[port] == nullptr) {
            auto *treePort = static_cast<mstpTreePortT *>(utlFreeListGetZeroed(&mstpBridge_g.cistPortFree));
            treePort->port = port;
            mstpDebugTimerInit(&treePort->vars.debug);
            mstpBridge_g.cistPorts[port] = treePort;
        }
        switchPortMapAddPort(all, port);
    }
}

void debugAllOff_f()
{
    mstpDebugAllReset();
}

}  // namespace

void mstpInitialise()
{
    utlTimerQueueInit(&mstpTimerQueue_g, UTL_TIMER_TICK_1S, nullptr, 0);
    listsCreate_f();
    switchPortMapT all{};
    portRecordsTake_f(&all);
    mstpBridge_g.cist.mstiId = MSTP_CIST_ID;
    mstpBridge_g.cist.stpIndex = stpIndexAllocate();
    switchStpCreate(mstpBridge_g.cist.stpIndex);
    char name[MSTP_TREE_NAME_SIZE];
    mstpTreeNameGet(MSTP_CIST_ID, name);
    garpRegisterStp(name);
    garpGvrStpMovePorts(nullptr, name, nullptr, &all);
    mstpDefaultsLoad();
    mstpVlanMapReset();
    shellDebugModuleRegister(MSTP_MODULE_ID, debugAllOff_f, mstpDebugShow, nullptr);
    mstpMsgTableInstall();
}
