// The loader MIB's action object: a read gives the status (and, as SHOW
// LOADER does, turns a finished load's status back to Idle); a set of 6
// starts a TFTP load of row 2's values over the defaults, 7 aborts the load.
#include <cstring>

#include "loader_mibint.h"

namespace {

bool scalarNamed_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode)
{
    return descriptor != nullptr && binding != nullptr && mode == SNMP_MODE_EXACT &&
           snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) != 0;
}

bool running_f()
{
    return loaderIsBusy() != 0;
}

uint32_t check_f(const snmpValueT *value)
{
    if (value->type != SNMP_TYPE_INTEGER)
        return SNMP_ERR_WRONG_TYPE;
    switch (value->u.integer) {
    case LOADER_MIB_ACTION_IDLE:
        return loader_g.status == LOADER_STATUS_IDLE ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
    case LOADER_MIB_ACTION_START:
        return running_f() ? SNMP_ERR_WRONG_VALUE : SNMP_ERR_NONE;
    case LOADER_MIB_ACTION_ABORT:
        return running_f() ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
    default:
        return SNMP_ERR_WRONG_VALUE;
    }
}

// Each field of the load from row 2 when set there and present, else from
// row 1 under the same rule, else from the defaults; wrongValue when the
// load would have no server, destination file or destination, or a
// destination no load may write.
uint32_t candidateBuild_f()
{
    const loaderMibStageT &current = loaderMibStaged_g[LOADER_MIB_ROW_CURRENT - 1];
    const loaderMibStageT &defaultsRow = loaderMibStaged_g[LOADER_MIB_ROW_DEFAULTS - 1];
    const loaderRequestT &defaults = loader_g.defaults;
    loaderMibStageT &candidate = loaderMibCandidate_g;
    candidate = loaderMibStageT{};

    if (current.serverSet != 0 && current.serverIpv4 != 0)
        candidate.serverIpv4 = current.serverIpv4;
    else if (defaultsRow.serverSet != 0 && defaultsRow.serverIpv4 != 0)
        candidate.serverIpv4 = defaultsRow.serverIpv4;
    else
        candidate.serverIpv4 = defaults.serverIpv4;

    const loaderMibStageT *fileFrom = current.fileSet != 0 && current.destFile[0] != '\0' ? &current
                                      : defaultsRow.fileSet != 0 && defaultsRow.destFile[0] != '\0' ? &defaultsRow
                                                                                                    : nullptr;
    if (fileFrom != nullptr) {
        std::memcpy(candidate.file, fileFrom->file, LOADER_FILE_SIZE);
        std::memcpy(candidate.destFile, fileFrom->destFile, LOADER_DEST_FILE_SIZE);
    } else {
        std::memcpy(candidate.file, defaults.file, LOADER_FILE_SIZE);
        std::memcpy(candidate.destFile, defaults.destFile, LOADER_DEST_FILE_SIZE);
    }

    if (current.destinationSet != 0 && current.destination != 0)
        candidate.destination = current.destination;
    else if (defaultsRow.destinationSet != 0 && defaultsRow.destination != 0)
        candidate.destination = defaultsRow.destination;
    else
        candidate.destination = defaults.destination;

    // A delay of 0 is a value like any other: set is enough.
    candidate.delay = current.delaySet != 0       ? current.delay
                      : defaultsRow.delaySet != 0 ? defaultsRow.delay
                                                  : defaults.delay;

    if (candidate.serverIpv4 == 0 || candidate.destFile[0] == '\0' || candidate.destination == 0)
        return SNMP_ERR_WRONG_VALUE;
    // A name no load may write is refused; one that exists already is
    // left to the commit, which then starts nothing.
    loaderRequestT load;
    loaderRequestInit(&load);
    load.destination = candidate.destination;
    std::memcpy(load.destFile, candidate.destFile, LOADER_DEST_FILE_SIZE);
    char path[FILE_NAME_MAX + 1];
    const uint32_t check = loaderDestinationCheck(&load, path);
    return check == LOADER_DEST_OK || check == LOADER_DEST_EXISTS ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
}

// The candidate becomes the current load, a TFTP load with no output
// session; a destination that exists already (in NVS also one the NVS
// directory lists) starts nothing.
void loadStart_f()
{
    const loaderMibStageT &candidate = loaderMibCandidate_g;
    loaderRequestT &load = loader_g.current;
    loaderRequestInit(&load);
    load.serverIpv4 = candidate.serverIpv4;
    load.destination = candidate.destination;
    load.delay = candidate.delay;
    load.method = LOADER_METHOD_TFTP;
    std::memcpy(load.file, candidate.file, LOADER_FILE_SIZE);
    std::memcpy(load.destFile, candidate.destFile, LOADER_DEST_FILE_SIZE);
    loaderRequesterSet(0);
    char path[FILE_NAME_MAX + 1];
    if (loaderDestinationCheck(&load, path) != LOADER_DEST_OK)
        return;
    loader_g.upload = 0;
    loader_g.byteCount = 0;
    if (load.delay == 0) {
        loaderLoadStart();
        return;
    }
    utlTimerTimeoutSet(&loader_g.delayTimer, load.delay);
    utlTimerStart(&loader_g.delayTimer);
    loader_g.status = LOADER_STATUS_WAITING;
}

}  // namespace

uint32_t loaderMibActionGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value)
{
    if (!scalarNamed_f(descriptor, binding, mode) || value == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK : SNMP_HANDLER_NOT_WRITABLE;
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = static_cast<int32_t>(loader_g.status) + 1;
    // A finished load is read once, as SHOW LOADER shows it once.
    if (loader_g.status == LOADER_STATUS_COMPLETE || loader_g.status == LOADER_STATUS_ABORTED)
        loader_g.status = LOADER_STATUS_IDLE;
    return SNMP_HANDLER_OK;
}

uint32_t loaderMibActionSet(const snmpMibObjectT *, snmpVarBindT *, const snmpValueT *value, uint32_t phase)
{
    if (phase == SNMP_SET_FINISH) {
        loaderMibReset();
        return SNMP_ERR_NONE;
    }
    if (value == nullptr)
        return SNMP_ERR_GEN;
    switch (phase) {
    case SNMP_SET_CHECK:
        return check_f(value);
    case SNMP_SET_COMMIT:
        if (value->u.integer == LOADER_MIB_ACTION_ABORT)
            loaderLoadAbort(LOADER_MSG_RESET);
        else if (value->u.integer == LOADER_MIB_ACTION_START)
            loadStart_f();
        return SNMP_ERR_NONE;
    default:
        // The prepare phase builds the load an action of 6 starts.
        return value->u.integer == LOADER_MIB_ACTION_START ? candidateBuild_f() : SNMP_ERR_NONE;
    }
}
