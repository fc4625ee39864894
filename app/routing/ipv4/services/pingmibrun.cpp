// The SNMP ping: the control that starts and stops it, the run under owner
// 15 in the echo engine with its completion timer, and the results of the
// latest run.
#include <cstdint>

#include "pingmibint.h"
#include "snmp_trap.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND = 10;  // completion timer ticks of 100 ms

// The scalar a binding names exactly; false for any other name or mode.
bool scalarNamed_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode)
{
    return descriptor != nullptr && binding != nullptr && mode == SNMP_MODE_EXACT &&
           snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) != 0;
}

void integerSet_f(snmpValueT *value, uint32_t n)
{
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = static_cast<int32_t>(n);
}

// The run's length: the requests' spacing over all but the last request,
// then the last one's timeout. Held to what the timer can count.
uint32_t completionTicks_f(const pingSessionT &row)
{
    const uint64_t spacing = row.delay == 0 ? 1 : static_cast<uint64_t>(row.delay) * TICKS_PER_SECOND;
    const uint64_t gaps = row.number == 0 ? 0 : row.number - 1u;
    const uint64_t ticks = spacing * gaps + static_cast<uint64_t>(row.timeout) * TICKS_PER_SECOND;
    return ticks > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ticks);
}

// Row 2's settings as the session's, with screen output off and a source
// the engine chooses.
void sessionFill_f(pingSessionT *session, const pingSessionT &row)
{
    session->type = row.type;
    session->destination = row.destination;
    session->destinationIsIpv6 = row.destinationIsIpv6;
    session->destinationSet = 1;
    session->source = pingAddrT{};
    session->sourceIsIpv6 = 0;
    session->sourceSet = 0;
    session->sourceGiven = 0;
    session->interface = 0;
    session->routeMode = 0;
    session->number = row.number;
    session->length = row.length < PING_MIB_LENGTH_MIN ? static_cast<uint16_t>(PING_MIB_LENGTH_MIN) : row.length;
    session->timeout = row.timeout;
    session->delay = row.delay;
    session->pattern = row.pattern;
    session->patternNotSet = row.patternNotSet;
    session->tos = row.tos;
    session->screenOutput = 0;
    session->savedPrompt = 0;
    session->hostName[0] = '\0';
}

void resultsClear_f(pingResultT *result)
{
    result->sent = 0;
    result->received = 0;
    result->timedOut = 0;
    result->rttMinimum = PING_RTT_NONE;
    result->rttMaximum = 0;
    result->rttTotal = 0;
}

void pingStop_f()
{
    pingFinish(PING_OWNER_SNMP, PING_MSG_ABORTED);
    pingProbeT *probe = pingMibProbe_g;
    if (probe == nullptr) {
        pingMibRow_g.result->active = 0;
        return;
    }
    utlTimerStop(&probe->timer);
    pingMibPingDone(reinterpret_cast<uintptr_t>(probe));
}

uint32_t resultValue_f(uint32_t n)
{
    const pingResultT &result = *pingMibRow_g.result;
    switch (n) {
    case PING_MIB_RES_SENT:
        return result.sent;
    case PING_MIB_RES_RECEIVED:
        return result.received;
    case PING_MIB_RES_RTT_MIN:
        return result.rttMinimum == PING_RTT_NONE ? 0 : result.rttMinimum;
    case PING_MIB_RES_RTT_AVERAGE:
        return result.received == 0 ? 0 : result.rttTotal / result.received;
    default:
        return result.rttMaximum;
    }
}

}  // namespace

uint32_t pingMibControlGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                           uint32_t mode, snmpValueT *value)
{
    if (!scalarNamed_f(descriptor, binding, mode) || value == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_OK;
    integerSet_f(value, pingMibIsRunning() != 0 ? PING_MIB_CONTROL_START : PING_MIB_CONTROL_STOP);
    return SNMP_HANDLER_OK;
}

uint32_t pingMibControlSet(const snmpMibObjectT *, snmpVarBindT *, const snmpValueT *value, uint32_t phase)
{
    if (phase == SNMP_SET_FINISH) {
        pingMibPendingClear();
        return SNMP_ERR_NONE;
    }
    if (value == nullptr)
        return SNMP_ERR_GEN;
    const int32_t n = value->u.integer;
    const bool running = pingMibIsRunning() != 0;
    switch (phase) {
    case SNMP_SET_CHECK:
        if (value->type != SNMP_TYPE_INTEGER)
            return SNMP_ERR_WRONG_TYPE;
        if ((n == PING_MIB_CONTROL_START && !running) || (n == PING_MIB_CONTROL_STOP && running))
            return SNMP_ERR_NONE;
        return SNMP_ERR_BAD_VALUE;
    case PING_MIB_SET_CONSISTENCY:
        return n == PING_MIB_CONTROL_START && pingMibRowHasDestination() == 0 ? PING_MIB_ERR_INCONSISTENT
                                                                                : SNMP_ERR_NONE;
    case SNMP_SET_COMMIT:
        if (n == PING_MIB_CONTROL_STOP) {
            if (running)
                pingStop_f();
            return SNMP_ERR_NONE;
        }
        if (running)
            return SNMP_ERR_NONE;
        resultsClear_f(pingMibRow_g.result);
        pingMibRow_g.result->active = 1;
        pingMibPingStart();
        return SNMP_ERR_NONE;
    default:
        return SNMP_ERR_NONE;
    }
}

uint32_t pingMibResultGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                          uint32_t mode, snmpValueT *value)
{
    if (!scalarNamed_f(descriptor, binding, mode) || value == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    integerSet_f(value, resultValue_f(descriptor->tag));
    return SNMP_HANDLER_OK;
}

void pingMibPingStart()
{
    // The engine's session and probe records come from free lists that end
    // the application when the pool is empty: neither is ever missing.
    uint32_t create = 1;
    pingSessionT *session = pingSessionGet(PING_OWNER_SNMP, &create);
    sessionFill_f(session, pingMibRow_g);
    pingResultReset(session, 0);
    pingProbeT *probe =
        pingProbeCreate(PING_OWNER_SNMP, session, pingMibPingDone, completionTicks_f(pingMibRow_g));
    utlTimerStart(&probe->timer);
    pingMibProbe_g = probe;
    session->result->active = 1;
    // A send that fails ends the engine's ping at once; the run still ends
    // with its completion timer, and the results tell what was sent.
    pingEchoSend(session);
}

void pingMibPingDone(uintptr_t argument)
{
    auto *probe = reinterpret_cast<pingProbeT *>(argument);
    if (probe == nullptr)
        return;
    pingResultT *row = pingMibRow_g.result;
    pingSessionT *session = probe->session;
    if (session != nullptr && session->result != nullptr) {
        const pingResultT &result = *session->result;
        row->sent = result.sent;
        row->received = result.received;
        row->timedOut = result.timedOut;
        row->rttMinimum = result.rttMinimum;
        row->rttMaximum = result.rttMaximum;
        row->rttTotal = result.rttTotal;
    }
    const bool trap = pingMibTrapFlags_g[PING_MIB_ROW_SNMP - 1] != 0;
    // The next run starts from the defaults again.
    pingMibTrapFlags_g[PING_MIB_ROW_SNMP - 1] = pingMibTrapFlags_g[PING_MIB_ROW_DEFAULTS - 1];
    pingSettingsCopy(&pingMibRow_g, &pingDefaults_g);
    if (pingMibProbe_g == probe)
        pingMibProbe_g = nullptr;
    if (session != nullptr)
        pingSessionFree(session);
    pingProbeFree(probe);
    row->active = 0;
    if (trap) {
        const snmpVarBindListT none{};
        snmpEnterpriseTrapSend(PING_MODULE_ID, PING_MIB_TRAP_COMPLETE, &none);
    }
}
