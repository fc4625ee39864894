// The MAC-based tables of the private MIB: for every port record a default
// row {ifIndex, 0.0.0.0.0.0} with the port's defaults and a row {ifIndex,
// MAC} per supplicant. Reads give the records' values; writes build the
// parameter block of SET PORTAUTH=MACBASED PORT and go through its
// handlers, so that SNMP meets every check the command line does.
#include <cstring>

#include "pacmdint.h"
#include "pamacint.h"
#include "pamibint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t INDEX_LENGTH_f = 7;
constexpr uint32_t MAC_LENGTH_f = 6;
constexpr uint8_t NO_MAC_f[MAC_LENGTH_f] = {};

// Handler numbers: 1000 + the column of the supplicant controls, 1100 +
// the column of the supplicant status and settings.
constexpr uint32_t INITIALIZE_f = 1002;
constexpr uint32_t REAUTHENTICATE_f = 1003;
constexpr uint32_t MAC_f = 1004;
constexpr uint32_t AUTH_STATE_f = 1101;
constexpr uint32_t BACKEND_STATE_f = 1102;
constexpr uint32_t PORT_STATUS_f = 1103;
constexpr uint32_t CONTROL_f = 1104;
constexpr uint32_t QUIET_PERIOD_f = 1105;
constexpr uint32_t REAUTH_PERIOD_f = 1106;
constexpr uint32_t REAUTH_ENABLED_f = 1107;
constexpr uint32_t VLAN_BEFORE_f = 1108;
constexpr uint32_t VLAN_AFTER_f = 1109;
constexpr uint32_t REASON_f = 1110;
constexpr uint32_t VLAN_ASSIGNMENT_f = 1111;
constexpr uint32_t SECURE_VLAN_f = 1112;
constexpr uint32_t MIB_RESET_f = 1113;
constexpr uint32_t TRAP_f = 1114;

// A row: the port and, for a supplicant row, its supplicant.
struct rowT {
    pamacPortT *port;
    pamacSuppT *supp;
};

void rowIndex_f(const rowT &row, uint32_t index[INDEX_LENGTH_f])
{
    const uint8_t *mac = row.supp != nullptr ? row.supp->mac : NO_MAC_f;
    index[0] = pamacPortIfIndexGet(row.port);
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

// The row of an index naming a port record (enabled or not): its default
// row for MAC zero, else its supplicant of that MAC.
bool indexRow_f(const uint32_t *index, rowT *row)
{
    uint8_t mac[MAC_LENGTH_f];
    pamacPortT *port = pamacPortFind(index[0]);
    if (port == nullptr || !indexMac_f(index, mac))
        return false;
    *row = {port, nullptr};
    if (std::memcmp(mac, NO_MAC_f, MAC_LENGTH_f) == 0)
        return true;
    row->supp = pamacSuppFind(port, mac);
    return row->supp != nullptr;
}

// The first row after the index (filled with 0 or cut to seven) among the
// enabled ports: a port of a greater ifIndex gives its default row, the
// index's own port its supplicants of a greater MAC. The index's own
// default row is never the answer.
rowT nextRow_f(const uint32_t *given, uint32_t count)
{
    uint32_t index[INDEX_LENGTH_f] = {};
    for (uint32_t i = 0; i < count && i < INDEX_LENGTH_f; ++i)
        index[i] = given[i];
    for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        const uint32_t ifIndex = pamacPortIfIndexGet(port);
        if (port->enabled == 0 || ifIndex < index[0])
            continue;
        if (ifIndex > index[0])
            return {port, nullptr};
        for (pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
            uint32_t row[INDEX_LENGTH_f];
            rowIndex_f({port, supp}, row);
            if (snmpOidCompare(row, INDEX_LENGTH_f, index, INDEX_LENGTH_f) == SNMP_OID_LARGER)
                return {port, supp};
        }
    }
    return {};
}

rowT firstRow_f()
{
    for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->enabled != 0)
            return {port, nullptr};
    }
    return {};
}

uint32_t truth_f(uint32_t flag)
{
    return flag == 1 ? PA_TRUE : PA_FALSE;
}

uint32_t onOff_f(uint32_t setting)
{
    return setting == PA_ON ? PA_TRUE : PA_FALSE;
}

void text_f(const char *text, snmpVarBindT *binding, snmpValueT *value)
{
    const uint32_t length = utlSnprint(reinterpret_cast<char *>(binding->octets), sizeof binding->octets, "%s", text);
    value->u.string = {binding->octets, length < sizeof binding->octets ? length : uint32_t(sizeof binding->octets - 1)};
}

// The settings both rows show: the port's defaults or the supplicant's own.
template <typename recordT>
bool settingValue_f(const recordT &record, uint32_t tag, uint32_t *value)
{
    const uint32_t settings[][2] = {
        {CONTROL_f, record.portControl},
        {QUIET_PERIOD_f, record.quietPeriod},
        {REAUTH_PERIOD_f, record.reAuthPeriod},
        {REAUTH_ENABLED_f, record.reAuthEnabled},
        {VLAN_ASSIGNMENT_f, onOff_f(record.vlanAssignment)},
        {SECURE_VLAN_f, onOff_f(record.secureVlan)},
        {MIB_RESET_f, onOff_f(record.mibReset)},
        {TRAP_f, record.trap},
    };
    for (const auto &entry : settings) {
        if (entry[0] == tag) {
            *value = entry[1];
            return true;
        }
    }
    return false;
}

bool value_f(const rowT &row, uint32_t tag, snmpVarBindT *binding, snmpValueT *value)
{
    const pamacSuppT *supp = row.supp;
    if (tag == MAC_f) {
        value->u.string = {supp != nullptr ? supp->mac : NO_MAC_f, MAC_LENGTH_f};
        return true;
    }
    if (tag == VLAN_BEFORE_f || tag == VLAN_AFTER_f) {
        const char *name = "n/a";
        if (supp != nullptr)
            name = pamacVlanNameGet(tag == VLAN_BEFORE_f ? supp->preVlan : supp->postVlan);
        text_f(name, binding, value);
        return true;
    }
    const uint32_t states[][3] = {
        // tag, default row, supplicant row
        {INITIALIZE_f, PA_FALSE, supp != nullptr ? truth_f(supp->initialize) : 0},
        {REAUTHENTICATE_f, PA_FALSE, supp != nullptr ? truth_f(supp->reAuthenticate) : 0},
        {AUTH_STATE_f, PAMAC_AUTH_INITIALISE, supp != nullptr ? supp->authPaeState : 0},
        {BACKEND_STATE_f, PAMAC_BACKEND_INITIALISE, supp != nullptr ? supp->backendState : 0},
        {PORT_STATUS_f, PA_STATUS_AUTHORISED, supp != nullptr ? supp->authPortStatus : 0},
        {REASON_f, PA_REASON_NEVER, supp != nullptr ? supp->reason : 0},
    };
    for (const auto &entry : states) {
        if (entry[0] == tag) {
            value->u.unsigned32 = supp != nullptr ? entry[2] : entry[1];
            return true;
        }
    }
    return supp != nullptr ? settingValue_f(*supp, tag, &value->u.unsigned32)
                           : settingValue_f(*row.port, tag, &value->u.unsigned32);
}

constexpr paMibRangeT RANGES_f[] = {
    {INITIALIZE_f, 1, 2},      {REAUTHENTICATE_f, 1, 2}, {REAUTH_ENABLED_f, 1, 2},
    {VLAN_ASSIGNMENT_f, 1, 2}, {SECURE_VLAN_f, 1, 2},    {MIB_RESET_f, 1, 2},
    {CONTROL_f, 1, 3},         {QUIET_PERIOD_f, 0, PAMAC_QUIET_PERIOD_MAX},
    {REAUTH_PERIOD_f, PAMAC_REAUTH_PERIOD_MIN, PAMAC_REAUTH_PERIOD_MAX},
    {TRAP_f, 1, 4},
};
constexpr uint32_t RANGE_COUNT_f = sizeof RANGES_f / sizeof RANGES_f[0];

// The command parameter each writable setting stands for; on/off settings
// take 1 for on and anything else for off.
struct paramT {
    uint32_t tag;
    uint8_t id;
    bool onOff;
};
constexpr paramT PARAMS_f[] = {
    {CONTROL_f, PA_P_CONTROL, false},          {QUIET_PERIOD_f, PA_P_QUIETPERIOD, false},
    {REAUTH_PERIOD_f, PA_P_REAUTHPERIOD, false}, {REAUTH_ENABLED_f, PA_P_REAUTHENABLED, false},
    {VLAN_ASSIGNMENT_f, PA_P_VLANASSIGNMENT, true}, {SECURE_VLAN_f, PA_P_SECUREVLAN, true},
    {MIB_RESET_f, PA_P_MIBRESET, true},        {TRAP_f, PA_P_TRAP, false},
};

// The write as SET PORTAUTH=MACBASED PORT (SUPPLICANTMAC on a supplicant
// row), checked only or carried out as the phase asks.
uint32_t commandSet_f(const rowT &row, uint32_t tag, uint32_t number, uint32_t phase)
{
    paCmdParamsT *block = paMibBlockGet(pamacPortIfIndexGet(row.port), PA_SELECT_MACBASED);
    if (block == nullptr)
        return SNMP_ERR_GEN;
    if (row.supp != nullptr) {
        paMibParamSet(block, PA_P_SUPPLICANTMAC, 0);
        std::memcpy(block->suppMac, row.supp->mac, MAC_LENGTH_f);
    }
    for (const paramT &param : PARAMS_f) {
        if (param.tag == tag)
            paMibParamSet(block, param.id, param.onOff ? (number == PA_TRUE ? PA_ON : PA_OFF) : number);
    }
    return paMibCommandRun(row.supp != nullptr ? pamacCmdSetSupplicant : pamacCmdSetPort, block, phase);
}

// initialize or reauthenticate = 1 on every supplicant of the port, or
// only the addressed one.
void pulse_f(const rowT &row, uint32_t tag)
{
    pamacSuppT *next = row.supp != nullptr ? row.supp : pamacSuppNext(row.port, nullptr);
    while (next != nullptr) {
        pamacSuppT *supp = next;
        next = row.supp != nullptr ? nullptr : pamacSuppNext(row.port, supp);
        if (tag == INITIALIZE_f) {
            pamacSuppInitialize(supp);
        } else {
            supp->reAuthenticate = 1;
            pamacSuppMachinesRun(supp);
        }
    }
}

}  // namespace

uint32_t pamacMibGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                     snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t *index = binding->name.subIds + prefix;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    rowT row{};
    switch (mode) {
    case SNMP_MODE_EXACT:
        if (given != INDEX_LENGTH_f || index[0] < 1 || index[0] > PA_MIB_IFINDEX_MAX || !indexRow_f(index, &row))
            return paMibMissing(pduType);
        break;
    case SNMP_MODE_NEXT:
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
    if (!value_f(row, descriptor->tag, binding, &answer))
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

uint32_t pamacMibSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                     uint32_t phase)
{
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    rowT row{};
    if (binding->name.count != descriptor->oidLength + INDEX_LENGTH_f ||
        !indexRow_f(binding->name.subIds + descriptor->oidLength, &row))
        return SNMP_ERR_GEN;
    uint32_t number = 0;
    if (const uint32_t checked = paMibValueCheck(descriptor, value, RANGES_f, RANGE_COUNT_f, &number);
        checked != SNMP_ERR_NONE)
        return checked;
    if (descriptor->tag == INITIALIZE_f || descriptor->tag == REAUTHENTICATE_f) {
        if (phase == SNMP_SET_COMMIT && number == PA_TRUE)
            pulse_f(row, descriptor->tag);
        return SNMP_ERR_NONE;
    }
    return commandSet_f(row, descriptor->tag, number, phase);
}
