// The private 802.1X tables: a port row {ifIndex, 0.0.0.0.0.0} for every
// port record whose role is authenticator or both, and a row {ifIndex, MAC}
// for every attached supplicant of a multi-supplicant port. Writes build the
// parameter block of SET PORTAUTH PORT and go through its handlers, so that
// SNMP meets every check the command line does.
#include <cstring>
#include <strings.h>

#include "pacmdint.h"
#include "pamibint.h"
#include "utlsprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t INDEX_LENGTH_f = 7;
constexpr uint32_t MAC_LENGTH_f = 6;
constexpr uint32_t GUEST_TEXT_MAX_f = 64;

// Handler numbers: c for the supplicant table, 100 + c for the
// authenticator configuration, 200 + c for the statistics.
constexpr uint32_t EAPOL_VERSION_f = 2;
constexpr uint32_t CAPABILITIES_f = 3;
constexpr uint32_t INITIALIZE_f = 4;
constexpr uint32_t REAUTHENTICATE_f = 5;
constexpr uint32_t SUPP_MAC_f = 6;
constexpr uint32_t CONTROL_f = 106;
constexpr uint32_t VLAN_BEFORE_f = 115;
constexpr uint32_t VLAN_AFTER_f = 116;
constexpr uint32_t VLAN_ASSIGNMENT_f = 118;
constexpr uint32_t SECURE_VLAN_f = 119;
constexpr uint32_t GUEST_VLAN_f = 120;
constexpr uint32_t MIB_RESET_f = 121;
constexpr uint32_t TRAP_f = 122;
constexpr uint32_t STATS_f = 200;
constexpr uint32_t STATS_VERSION_f = 211;

// A row: the port and, for a supplicant row, its attached supplicant.
struct rowT {
    paPortT *port;
    paAttachedSuppT *attached;
};

bool authenticator_f(const paPortT *port)
{
    return port->role == PA_ROLE_AUTHENTICATOR || port->role == PA_ROLE_BOTH;
}

void rowIndex_f(const rowT &row, uint32_t index[INDEX_LENGTH_f])
{
    static constexpr uint8_t none[MAC_LENGTH_f] = {};
    const uint8_t *mac = row.attached != nullptr ? row.attached->suppMac : none;
    index[0] = row.port->ifIndex;
    for (uint32_t i = 0; i < MAC_LENGTH_f; ++i)
        index[1 + i] = mac[i];
}

// The six MAC bytes of an index; false when a sub-identifier is no byte.
bool indexMac_f(const uint32_t *index, uint8_t mac[MAC_LENGTH_f])
{
    for (uint32_t i = 0; i < MAC_LENGTH_f; ++i) {
        if (index[1 + i] > 0xff)
            return false;
        mac[i] = static_cast<uint8_t>(index[1 + i]);
    }
    return true;
}

bool macZero_f(const uint8_t mac[MAC_LENGTH_f])
{
    static constexpr uint8_t none[MAC_LENGTH_f] = {};
    return std::memcmp(mac, none, MAC_LENGTH_f) == 0;
}

rowT exactRow_f(const uint32_t *index)
{
    uint8_t mac[MAC_LENGTH_f];
    if (!indexMac_f(index, mac))
        return {};
    if (macZero_f(mac))
        return {paPortFind(index[0], PA_FIND_AUTHENTICATOR), nullptr};
    paAttachedSuppT *attached = paAttachedSuppFind(index[0], mac);
    return attached != nullptr ? rowT{attached->port, attached} : rowT{};
}

// The first row after the index (shorter indexes filled with 0, longer ones
// cut to seven) in {ifIndex, MAC} order: each port row, then its port's
// supplicant rows in ascending MAC order.
rowT nextRow_f(const uint32_t *given, uint32_t count)
{
    uint32_t index[INDEX_LENGTH_f] = {};
    for (uint32_t i = 0; i < count && i < INDEX_LENGTH_f; ++i)
        index[i] = given[i];
    for (paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        if (!authenticator_f(port) || port->ifIndex < index[0])
            continue;
        uint32_t row[INDEX_LENGTH_f];
        if (port->ifIndex > index[0])
            return {port, nullptr};
        if (port->mode != PA_MODE_MULTI)
            continue;
        for (paAttachedSuppT *attached = paPortAttachedNext(port, nullptr); attached != nullptr;
             attached = paPortAttachedNext(port, attached)) {
            rowIndex_f({port, attached}, row);
            if (snmpOidCompare(row, INDEX_LENGTH_f, index, INDEX_LENGTH_f) == SNMP_OID_LARGER)
                return {port, attached};
        }
    }
    return {};
}

rowT firstRow_f()
{
    for (paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        if (authenticator_f(port))
            return {port, nullptr};
    }
    return {};
}

uint32_t onOff_f(uint32_t setting)
{
    return setting == PA_ON ? PA_TRUE : PA_FALSE;
}

// A VLAN column: the name printed into the binding's own buffer.
void vlanName_f(uint32_t vid, snmpVarBindT *binding, snmpValueT *value)
{
    const uint32_t length = utlSnprint(reinterpret_cast<char *>(binding->octets), sizeof binding->octets, "%s",
                                       paVlanNameGet(vid));
    value->u.string = {binding->octets, length < sizeof binding->octets ? length : uint32_t(sizeof binding->octets - 1)};
}

// The value of a column from the port or the attached supplicant record,
// which share their fields' names.
template <typename recordT>
bool value_f(const recordT &record, uint32_t tag, snmpVarBindT *binding, snmpValueT *value)
{
    const paAuthStatsT &stats = record.authStats;
    const uint32_t counters[] = {stats.eapolFramesRx,       stats.eapolFramesTx,       stats.eapolStartFramesRx,
                                 stats.eapolLogoffFramesRx, stats.eapolRespIdFramesRx, stats.eapolRespFramesRx,
                                 stats.eapolReqIdFramesTx,  stats.eapolReqFramesTx,    stats.invalidEapolFramesRx,
                                 stats.eapLengthErrorFramesRx};
    const uint32_t numbers[][2] = {
        {EAPOL_VERSION_f, record.eapolVersion},
        {INITIALIZE_f, record.initialize},
        {REAUTHENTICATE_f, record.reAuthenticate},
        {101, record.authPaeState},
        {102, record.backendState},
        {103, record.adminControlledDirections},
        {104, record.operControlledDirections},
        {105, record.portStatus},
        {CONTROL_f, record.portControl},
        {107, record.quietPeriod},
        {108, record.txPeriod},
        {109, record.suppTimeout},
        {110, record.serverTimeout},
        {111, record.maxReq},
        {112, record.reAuthPeriod},
        {113, record.reAuthEnabled},
        {114, record.keyTxEnabled},
        {117, record.reason},
        {VLAN_ASSIGNMENT_f, onOff_f(record.vlanAssignment)},
        {SECURE_VLAN_f, onOff_f(record.secureVlan)},
        {MIB_RESET_f, onOff_f(record.mibReset)},
        {TRAP_f, record.trap},
        {STATS_VERSION_f, stats.lastEapolFrameVersion},
    };
    for (const auto &entry : numbers) {
        if (entry[0] == tag) {
            value->u.unsigned32 = entry[1];
            return true;
        }
    }
    if (tag > STATS_f && tag <= STATS_f + sizeof counters / sizeof counters[0]) {
        value->u.unsigned32 = counters[tag - STATS_f - 1];
        return true;
    }
    switch (tag) {
    case CAPABILITIES_f:
        value->u.string = {&record.role, 1};
        return true;
    case SUPP_MAC_f:
        value->u.string = {record.suppMac, MAC_LENGTH_f};
        return true;
    case VLAN_BEFORE_f:
        vlanName_f(record.vlanBefore, binding, value);
        return true;
    case VLAN_AFTER_f:
        vlanName_f(record.vlanAfter, binding, value);
        return true;
    case GUEST_VLAN_f:
        vlanName_f(record.guestVid, binding, value);
        return true;
    default:
        return false;
    }
}

constexpr paMibRangeT RANGES_f[] = {
    {INITIALIZE_f, 1, 2},  {REAUTHENTICATE_f, 1, 2}, {113, 1, 2},   {VLAN_ASSIGNMENT_f, 1, 2},
    {SECURE_VLAN_f, 1, 2}, {MIB_RESET_f, 1, 2},      {CONTROL_f, 1, 3}, {107, 0, 65535},
    {108, 1, 65535},       {109, 1, 60},             {110, 1, 60},  {111, 1, 10},
    {112, 1, 86400},       {TRAP_f, 1, 4},
};
constexpr uint32_t RANGE_COUNT_f = sizeof RANGES_f / sizeof RANGES_f[0];

// The command parameter each writable column stands for, and whether the
// value is an on/off setting (1 on, anything else off).
struct paramT {
    uint32_t tag;
    uint8_t id;
    bool onOff;
};
constexpr paramT PARAMS_f[] = {
    {CONTROL_f, PA_P_CONTROL, false},           {107, PA_P_QUIETPERIOD, false},
    {108, PA_P_TXPERIOD, false},                {109, PA_P_SUPPTIMEOUT, false},
    {110, PA_P_SERVERTIMEOUT, false},           {111, PA_P_MAXREQ, false},
    {112, PA_P_REAUTHPERIOD, false},            {113, PA_P_REAUTHENABLED, false},
    {VLAN_ASSIGNMENT_f, PA_P_VLANASSIGNMENT, true}, {SECURE_VLAN_f, PA_P_SECUREVLAN, true},
    {MIB_RESET_f, PA_P_MIBRESET, true},         {TRAP_f, PA_P_TRAP, false},
};

// The row a write names, in every phase: seven sub-identifiers and a port
// record of that ifIndex whatever its role; on a multi-supplicant port a
// MAC other than zero must name one of its attached supplicants. A
// single-supplicant port's MAC is not looked at.
bool setRow_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, rowT *row)
{
    const uint32_t prefix = descriptor->oidLength;
    if (binding->name.count != prefix + INDEX_LENGTH_f)
        return false;
    const uint32_t *index = binding->name.subIds + prefix;
    paPortT *port = paPortGet(index[0]);
    if (port == nullptr)
        return false;
    *row = {port, nullptr};
    if (port->mode != PA_MODE_MULTI)
        return true;
    uint8_t mac[MAC_LENGTH_f];
    if (!indexMac_f(index, mac))
        return false;
    if (macZero_f(mac))
        return true;
    row->attached = paAttachedSuppFind(port->ifIndex, mac);
    return row->attached != nullptr;
}

// The guest VLAN a written text names: "None" in any case of letters gives
// 0, any other text a VLAN's name or VID; false when it names no VLAN.
bool guestVid_f(const snmpValueT *value, uint32_t *vid)
{
    char text[GUEST_TEXT_MAX_f + 1];
    const uint32_t length = value->u.string.length;
    if (length == 0 || length > GUEST_TEXT_MAX_f || value->u.string.octets == nullptr)
        return false;
    std::memcpy(text, value->u.string.octets, length);
    text[length] = '\0';
    if (strcasecmp(text, "None") == 0) {
        *vid = 0;
        return true;
    }
    *vid = vlanGetVidByNameOrId(text);
    return *vid != 0;
}

// The write as SET PORTAUTH PORT (SUPPLICANTMAC on a supplicant row) with
// the one parameter the column stands for, checked only or carried out as
// the phase asks; the handler's refusal is a wrong value, and it changes
// nothing.
uint32_t commandSet_f(const rowT &row, uint32_t tag, const snmpValueT *value, uint32_t number, uint32_t phase)
{
    uint32_t guest = 0;
    if (tag == GUEST_VLAN_f && !guestVid_f(value, &guest))
        return SNMP_ERR_WRONG_VALUE;
    paCmdParamsT *block = paMibBlockGet(row.port->ifIndex, PA_SELECT_8021X);
    if (block == nullptr)
        return SNMP_ERR_GEN;
    paMibParamSet(block, PA_P_TYPE, row.port->role);
    if (row.attached != nullptr) {
        paMibParamSet(block, PA_P_SUPPLICANTMAC, 0);
        std::memcpy(block->suppMac, row.attached->suppMac, MAC_LENGTH_f);
    }
    if (tag == GUEST_VLAN_f) {
        paMibParamSet(block, PA_P_GUESTVLAN, 0);
        block->guestVid = guest;
    }
    for (const paramT &param : PARAMS_f) {
        if (param.tag == tag)
            paMibParamSet(block, param.id, param.onOff ? (number == PA_TRUE ? PA_ON : PA_OFF) : number);
    }
    return paMibCommandRun(row.attached != nullptr ? paCmdSetPortSupplicant : paCmdSetPort, block, phase);
}

// initialize or reauthenticate = 1: the port's machines on a
// single-supplicant port; every attached supplicant of a multi-supplicant
// port, or only the addressed one.
void pulse_f(const rowT &row, uint32_t tag)
{
    paPortT *port = row.port;
    if (port->mode != PA_MODE_MULTI) {
        if (tag == INITIALIZE_f) {
            paPortInitialize(port);
        } else {
            port->reAuthenticate = PA_TRUE;
            paPortMachinesRun(port, 0);
        }
        return;
    }
    paCmdEachAttached(port, [&](paAttachedSuppT *attached) {
        if (row.attached != nullptr && attached != row.attached)
            return;
        if (tag == INITIALIZE_f) {
            paAttachedSuppInitialize(attached);
        } else {
            attached->reAuthenticate = PA_TRUE;
            paAttachedSuppMachinesRun(port, attached);
        }
    });
}

}  // namespace

uint32_t paMibGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                  snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t *index = binding->name.subIds + prefix;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    rowT row{};
    switch (mode) {
    case SNMP_MODE_EXACT:
        if (given != INDEX_LENGTH_f || index[0] < 1 || index[0] > PA_MIB_IFINDEX_MAX)
            return SNMP_HANDLER_BAD_INDEX;
        row = exactRow_f(index);
        break;
    case SNMP_MODE_NEXT:
        if (binding->name.count < prefix)
            return SNMP_HANDLER_BAD_INDEX;
        row = nextRow_f(index, given);
        break;
    case SNMP_MODE_FIRST:
        row = firstRow_f();
        break;
    default:
        return SNMP_HANDLER_BAD_INDEX;
    }
    if (row.port == nullptr)
        return paMibMissing(pduType);
    if (pduType == SNMP_PDU_SET)
        return paMibSetAccess(descriptor);
    snmpValueT answer{};
    answer.type = descriptor->type;
    const bool known = row.attached != nullptr ? value_f(*row.attached, descriptor->tag, binding, &answer)
                                               : value_f(*row.port, descriptor->tag, binding, &answer);
    if (!known)
        return SNMP_HANDLER_NO_INSTANCE;
    if (mode != SNMP_MODE_EXACT) {
        uint32_t rowIndex[INDEX_LENGTH_f];
        rowIndex_f(row, rowIndex);
        snmpOidSet(&binding->name, descriptor->oid, prefix);
        snmpOidAppend(&binding->name, rowIndex, INDEX_LENGTH_f);
    }
    *value = answer;
    return SNMP_HANDLER_OK;
}

uint32_t paMibSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value, uint32_t phase)
{
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    rowT row{};
    if (!setRow_f(descriptor, binding, &row))
        return SNMP_ERR_GEN;
    uint32_t number = 0;
    if (descriptor->tag == GUEST_VLAN_f) {
        // The text is resolved to a VLAN by the command's write, in both phases.
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
    } else if (const uint32_t checked = paMibValueCheck(descriptor, value, RANGES_f, RANGE_COUNT_f, &number);
               checked != SNMP_ERR_NONE) {
        return checked;
    }
    if (descriptor->tag == INITIALIZE_f || descriptor->tag == REAUTHENTICATE_f) {
        if (phase == SNMP_SET_COMMIT && number == PA_TRUE)
            pulse_f(row, descriptor->tag);
        return SNMP_ERR_NONE;
    }
    return commandSet_f(row, descriptor->tag, value, number, phase);
}
