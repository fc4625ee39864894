// The module-wide operations of the configuration model: enable, disable,
// purge and the defaults.
#include "mstpbpduint.h"
#include "mstpint.h"
#include "mstpsvcint.h"
#include "stp.h"

namespace {

// Every MSTI port takes the port record's reasons again; the per-tree
// reason of the user stays.
void mstiPortsReasonsCopy_f(const mstpPortT *record)
{
    for (mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti)) {
        mstpTreePortT *treePort = msti->ports[record->port];
        if (treePort == nullptr)
            continue;
        mstpTreePortVarsT &vars = treePort->vars;
        vars.disableReasons = (vars.disableReasons & MSTP_REASON_USER) | record->disableReasons;
        vars.portEnabled = vars.disableReasons == 0 ? 1 : 0;
    }
}

}  // namespace

uint32_t mstpEnable()
{
    if (stpNoInstanceEnabled() == 0)
        return 0;
    mstpBridge_g.enabled = 1;
    stpGarpDetach();
    mstpVlansTreeTie();
    mstpAllTreesVlanPortsApply();
    mstpRestart();
    return 1;
}

uint32_t mstpDisable()
{
    mstpGarpWithdraw();
    mstpMachinesStop();
    mstpBridge_g.enabled = 0;
    stpVlansToHardware();
    return 1;
}

uint32_t mstpPurge()
{
    if (mstpBridge_g.enabled != 0)
        mstpDisable();
    mstpTreeT *msti = mstpMstiNext(nullptr);
    while (msti != nullptr) {
        mstpTreeT *next = mstpMstiNext(msti);
        const uint32_t id = msti->mstiId;
        mstpMstiVlansRemoveAll(id);
        mstpMstiDestroy(id);
        msti = next;
    }
    mstpDefaultsLoad();
    mstpVlanMapReset();
    return 1;
}

uint32_t mstpDefaultsLoad()
{
    mstpBridge_g.enabled = 0;
    mstpBridge_g.forceVersion = MSTP_DEFAULT_FORCE_VERSION;
    mstpBridge_g.begin = 0;
    mstpBridge_g.staticVlans = 0;
    mstpBridge_g.transmitGate = 1;
    mstpBridge_g.roleSelectionGate = 1;
    for (mstpPortT *record : mstpBridge_g.ports) {
        if (record == nullptr)
            continue;
        mstpPortRecordInit(record, record->port);
        mstpPortOperP2PUpdate(record->port);
        mstiPortsReasonsCopy_f(record);
    }
    mstpCistInit();
    for (mstpTreePortT *treePort : mstpBridge_g.cistPorts) {
        if (treePort != nullptr)
            mstpCistPortInit(treePort, treePort->port);
    }
    mstpConfigIdInit();
    // The digest always describes the map as it stands.
    mstpDigestUpdate();
    return 1;
}

uint32_t mstpEnabledGet()
{
    return mstpBridge_g.enabled;
}
