// The PAE MIB of 802.1X: one row per port record of paPortList (every
// switch port and CPU Ethernet interface, whatever its role), indexed by
// the ifIndex. Reads give the record's values; writes change the record
// directly, the machines running where the value acts at once.
#include "paint.h"
#include "pamibint.h"

namespace {

// Handler numbers: the column of the port table, 100 + the column of the
// authenticator configuration, 200 + the statistics column, 300 + the
// supplicant configuration column, 400 + the supplicant statistics column.
constexpr uint32_t PORT_PROTOCOL_VERSION_f = 2;
constexpr uint32_t PORT_CAPABILITIES_f = 3;
constexpr uint32_t PORT_INITIALIZE_f = 4;
constexpr uint32_t PORT_REAUTHENTICATE_f = 5;
constexpr uint32_t AUTH_CONTROL_f = 106;
constexpr uint32_t AUTH_STATS_f = 200;
constexpr uint32_t SUPP_STATS_f = 400;
constexpr uint32_t STATS_COUNTERS_f = 10;
constexpr uint32_t STATS_VERSION_f = 11;
constexpr uint32_t STATS_SOURCE_f = 12;

// The plain number columns: the record's field.
struct fieldT {
    uint32_t tag;
    uint32_t paPortT::*field;
};
constexpr fieldT FIELDS_f[] = {
    {101, &paPortT::authPaeState},   {102, &paPortT::backendState},
    {103, &paPortT::adminControlledDirections}, {104, &paPortT::operControlledDirections},
    {105, &paPortT::portStatus},     {AUTH_CONTROL_f, &paPortT::portControl},
    {107, &paPortT::quietPeriod},    {108, &paPortT::txPeriod},
    {109, &paPortT::suppTimeout},    {110, &paPortT::serverTimeout},
    {111, &paPortT::maxReq},         {112, &paPortT::reAuthPeriod},
    {113, &paPortT::reAuthEnabled},  {114, &paPortT::keyTxEnabled},
    {301, &paPortT::suppPaeState},   {302, &paPortT::heldPeriod},
    {303, &paPortT::authPeriod},     {304, &paPortT::startPeriod},
    {305, &paPortT::maxStart},       {PORT_INITIALIZE_f, &paPortT::initialize},
    {PORT_REAUTHENTICATE_f, &paPortT::reAuthenticate},
};

// The counters of each statistics record in its table's column order.
constexpr uint32_t paAuthStatsT::*AUTH_COUNTERS_f[STATS_COUNTERS_f] = {
    &paAuthStatsT::eapolFramesRx,       &paAuthStatsT::eapolFramesTx,        &paAuthStatsT::eapolStartFramesRx,
    &paAuthStatsT::eapolLogoffFramesRx, &paAuthStatsT::eapolRespIdFramesRx,  &paAuthStatsT::eapolRespFramesRx,
    &paAuthStatsT::eapolReqIdFramesTx,  &paAuthStatsT::eapolReqFramesTx,     &paAuthStatsT::invalidEapolFramesRx,
    &paAuthStatsT::eapLengthErrorFramesRx,
};
constexpr uint32_t paSuppStatsT::*SUPP_COUNTERS_f[STATS_COUNTERS_f] = {
    &paSuppStatsT::eapolFramesRx,       &paSuppStatsT::eapolFramesTx,        &paSuppStatsT::eapolStartFramesTx,
    &paSuppStatsT::eapolLogoffFramesTx, &paSuppStatsT::eapolRespIdFramesTx,  &paSuppStatsT::eapolRespFramesTx,
    &paSuppStatsT::eapolReqIdFramesRx,  &paSuppStatsT::eapolReqFramesRx,     &paSuppStatsT::invalidEapolFramesRx,
    &paSuppStatsT::eapLengthErrorFramesRx,
};

constexpr paMibRangeT RANGES_f[] = {
    {PORT_INITIALIZE_f, 1, 2}, {PORT_REAUTHENTICATE_f, 1, 2}, {113, 1, 2}, {AUTH_CONTROL_f, 1, 3},
    {107, 0, 65535},           {302, 0, 65535},               {108, 1, 65535},
    {109, 1, 60},              {110, 1, 60},                  {303, 1, 60},
    {304, 1, 60},              {111, 1, 10},                  {305, 1, 10},
    {112, 1, 86400},
};
constexpr uint32_t RANGE_COUNT_f = sizeof RANGES_f / sizeof RANGES_f[0];

uint32_t *fieldOf_f(paPortT *port, uint32_t tag)
{
    for (const fieldT &entry : FIELDS_f) {
        if (entry.tag == tag)
            return &(port->*entry.field);
    }
    return nullptr;
}

template <typename statsT, size_t N>
bool statsValue_f(const statsT &stats, uint32_t statsT::*const (&counters)[N], uint32_t column,
                  snmpValueT *value)
{
    if (column >= 1 && column <= N) {
        value->u.unsigned32 = stats.*counters[column - 1];
        return true;
    }
    if (column == STATS_VERSION_f) {
        value->u.unsigned32 = stats.lastEapolFrameVersion;
        return true;
    }
    if (column == STATS_SOURCE_f) {
        value->u.string = {stats.lastEapolFrameSource, sizeof stats.lastEapolFrameSource};
        return true;
    }
    return false;
}

bool value_f(paPortT *port, uint32_t tag, snmpValueT *value)
{
    if (tag == PORT_PROTOCOL_VERSION_f) {
        value->u.unsigned32 = port->eapolVersion;
        return true;
    }
    // The role's number as one byte, not the standard's BITS.
    if (tag == PORT_CAPABILITIES_f) {
        value->u.string = {&port->role, 1};
        return true;
    }
    if (tag > AUTH_STATS_f && tag < 300)
        return statsValue_f(port->authStats, AUTH_COUNTERS_f, tag - AUTH_STATS_f, value);
    if (tag > SUPP_STATS_f)
        return statsValue_f(port->suppStats, SUPP_COUNTERS_f, tag - SUPP_STATS_f, value);
    const uint32_t *field = fieldOf_f(port, tag);
    if (field == nullptr)
        return false;
    value->u.unsigned32 = *field;
    return true;
}

// The row a set names: exactly one sub-identifier, an ifIndex with a record.
paPortT *setRow_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding)
{
    const uint32_t prefix = descriptor->oidLength;
    if (binding->name.count != prefix + 1)
        return nullptr;
    const uint32_t ifIndex = binding->name.subIds[prefix];
    return ifIndex >= 1 && ifIndex <= PA_MIB_IFINDEX_MAX ? paPortGet(ifIndex) : nullptr;
}

// The authenticator PAE, reauthentication timer, backend and supplicant
// PAE once each, in that order.
void machinesRun_f(paPortT *port)
{
    paAuthPaeRun(port, 0);
    paReauthTimerRun(port, 0);
    paBackendRun(port, 0);
    paSuppPaeRun(port, 0);
}

}  // namespace

uint32_t paMibPaeGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                     snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    const uint32_t first = given != 0 ? binding->name.subIds[prefix] : 0;
    paPortT *port = nullptr;
    switch (mode) {
    case SNMP_MODE_EXACT:
        if (given != 1 || first < 1 || first > PA_MIB_IFINDEX_MAX)
            return SNMP_HANDLER_BAD_INDEX;
        port = paPortGet(first);
        break;
    case SNMP_MODE_NEXT:
        if (binding->name.count < prefix)
            return SNMP_HANDLER_BAD_INDEX;
        if (first == 0) {
            port = paPortNext(nullptr);
        } else if (const paPortT *at = paPortGet(first); at != nullptr) {
            port = paPortNext(at);
        }
        break;
    case SNMP_MODE_FIRST:
        port = paPortNext(nullptr);
        break;
    default:
        return SNMP_HANDLER_BAD_INDEX;
    }
    if (port == nullptr)
        return paMibMissing(pduType);
    if (pduType == SNMP_PDU_SET)
        return paMibSetAccess(descriptor);
    snmpValueT answer{};
    answer.type = descriptor->type;
    if (!value_f(port, descriptor->tag, &answer))
        return SNMP_HANDLER_NO_INSTANCE;
    if (mode != SNMP_MODE_EXACT) {
        snmpOidSet(&binding->name, descriptor->oid, prefix);
        snmpOidAppend(&binding->name, &port->ifIndex, 1);
    }
    *value = answer;
    return SNMP_HANDLER_OK;
}

uint32_t paMibPaeSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                     uint32_t phase)
{
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    paPortT *port = setRow_f(descriptor, binding);
    if (port == nullptr)
        return SNMP_ERR_GEN;
    uint32_t number = 0;
    const uint32_t checked = paMibValueCheck(descriptor, value, RANGES_f, RANGE_COUNT_f, &number);
    if (checked != SNMP_ERR_NONE || phase == SNMP_SET_CHECK)
        return checked;
    switch (descriptor->tag) {
    case PORT_INITIALIZE_f:
        if (number == PA_TRUE)
            paPortInitialize(port);
        return SNMP_ERR_NONE;
    case PORT_REAUTHENTICATE_f:
        port->reAuthenticate = number;
        machinesRun_f(port);
        return SNMP_ERR_NONE;
    case AUTH_CONTROL_f:
        // The control in force only: the configured control and the
        // attached supplicants keep theirs.
        port->portControl = number;
        machinesRun_f(port);
        return SNMP_ERR_NONE;
    default:
        // The machines take the new value at their next use of it.
        *fieldOf_f(port, descriptor->tag) = number;
        return SNMP_ERR_NONE;
    }
}

uint32_t paMibSystemAuthControlSet(const snmpMibObjectT *descriptor, snmpVarBindT *, const snmpValueT *value,
                                   uint32_t phase)
{
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    if (descriptor->tag != PA_MIB_SYSTEM_AUTH_CONTROL)
        return SNMP_ERR_GEN;
    if (value->u.integer != PA_SYSTEM_ENABLED && value->u.integer != PA_SYSTEM_DISABLED)
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_COMMIT)
        paSystemAuthControlSet(value->u.integer == PA_SYSTEM_ENABLED ? 1 : 0);
    return SNMP_ERR_NONE;
}
