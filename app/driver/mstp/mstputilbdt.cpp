// BPDU detection: a port is an operational edge port as configured until
// it hears a BPDU; going down or starting again returns it to the setting.
#include "mstpint.h"
#include "mstpmachint.h"

uint32_t mstpBdtRun(absPortNumT port)
{
    mstpPortT *p = mstpPortGet(port);
    if (p == nullptr)
        return 0;
    if (mstpStateMachine(p->bdtState) != MSTP_MACH_BDT || mstpStateIndex(p->bdtState) > MSTP_BDT_STATES)
        p->bdtState = MSTP_BDT_NONE;
    if (p->bdtState == MSTP_BDT_NONE || p->portEnabled == 0) {
        p->operEdge = p->adminEdge;
        mstpPendingBpduDrop(port);
        p->rcvdBpdu = 0;
        p->bdtState = MSTP_BDT_INIT;
    } else if (p->bdtState == MSTP_BDT_INIT && p->rcvdBpdu != 0) {
        p->operEdge = 0;
        p->bdtState = MSTP_BDT_BPDU_SEEN;
    }
    return 1;
}

uint32_t mstpBdtRestartAll()
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        if (mstpPortT *p = mstpPortGet(port); p != nullptr) {
            p->bdtState = MSTP_BDT_NONE;
            mstpBdtRun(port);
        }
    }
    return 1;
}
