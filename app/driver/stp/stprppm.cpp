// The Port Protocol Migration machine: chooses between RST BPDUs and 802.1D
// configuration BPDUs on a port from what its neighbour sends and the
// instance's force version.
#include "stpint.h"
#include "stprint.h"

namespace {

constexpr const char SOURCE[] = "stprppm";

bool rapidVersion_f(const stpInstanceT *instance)
{
    return instance->rstpType >= STP_RSTP_TYPE_NORMAL;
}

// Sending RSTP and Sending STP share the "something was heard while the
// migration delay runs" transition back to themselves.
bool heardDuringDelay_f(const stpRapidPortT &v)
{
    return v.mdelayWhile != 0 && (v.rcvdSTP != 0 || v.rcvdRSTP != 0);
}

uint32_t next_f(const stpInstanceT *instance, const stpPortT *record)
{
    const stpRapidPortT &v = record->rapidVars;
    if (v.portEnabled == 0 && v.initPm == 0)
        return STPR_PPM_INIT;
    switch (v.ppmState) {
    case STPR_PPM_INIT:
        if (v.portEnabled == 0)
            return STPR_STATE_NONE;
        return rapidVersion_f(instance) ? STPR_PPM_SEND_RSTP : STPR_PPM_SEND_STP;
    case STPR_PPM_SEND_RSTP:
        return STPR_PPM_SENDING_RSTP;
    case STPR_PPM_SEND_STP:
        return STPR_PPM_SENDING_STP;
    case STPR_PPM_SENDING_RSTP:
        if (v.mdelayWhile == 0 && v.rcvdSTP != 0)
            return STPR_PPM_SEND_STP;
        if (heardDuringDelay_f(v))
            return STPR_PPM_SENDING_RSTP;
        if (!rapidVersion_f(instance))
            return STPR_PPM_SEND_STP;
        return v.mcheck != 0 ? STPR_PPM_SEND_RSTP : STPR_STATE_NONE;
    case STPR_PPM_SENDING_STP:
        if (v.mdelayWhile == 0 && v.rcvdRSTP != 0)
            return STPR_PPM_SEND_RSTP;
        if (heardDuringDelay_f(v))
            return STPR_PPM_SENDING_STP;
        return v.mcheck != 0 ? STPR_PPM_SEND_RSTP : STPR_STATE_NONE;
    default:
        stpAssertFail(SOURCE, __LINE__);
    }
}

constexpr stprMachineT PPM = {STPR_PPM, STPR_PPM_INIT, stprPpmEnter, next_f};

}  // namespace

uint32_t stprPpmEnter(stpInstanceT *, stpPortT *record, uint32_t state)
{
    stpRapidPortT &v = record->rapidVars;
    v.ppmState = state;
    switch (state) {
    case STPR_PPM_INIT:
        v.initPm = 1;
        v.mcheck = 0;
        break;
    case STPR_PPM_SEND_RSTP:
        v.mdelayWhile = STPR_MIGRATE_TIME;
        v.mcheck = 0;
        v.initPm = 0;
        v.sendRSTP = 1;
        break;
    case STPR_PPM_SEND_STP:
        v.mdelayWhile = STPR_MIGRATE_TIME;
        v.sendRSTP = 0;
        v.initPm = 0;
        break;
    case STPR_PPM_SENDING_RSTP:
    case STPR_PPM_SENDING_STP:
        v.rcvdRSTP = 0;
        v.rcvdSTP = 0;
        break;
    default:
        stpAssertFail(SOURCE, __LINE__);
    }
    return 0;
}

uint32_t stprPpmNext(const stpInstanceT *instance, const stpPortT *record)
{
    return next_f(instance, record);
}

uint32_t stprPpmRun(stpInstanceT *instance, stpPortT *record)
{
    const uint32_t bits = stprMachineStep(instance, record, PPM);
    if (record->rapidVars.ppmState == STPR_STATE_NONE)
        stpAssertFail(SOURCE, __LINE__);
    return bits;
}
