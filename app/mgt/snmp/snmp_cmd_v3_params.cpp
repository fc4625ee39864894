// The SNMPv3 commands' begin and store callbacks, the OID value type and
// the table of predefined MIB names.
#include <cstring>
#include <iterator>

#include "cmd.h"
#include "snmp_cmd_int.h"
#include "sys_product.h"
#include "utlparam.h"
#include "utlstr.h"

namespace {

constexpr uint32_t DEFAULT_TRAP_PORT_f = 162;
constexpr uint32_t SUB_ID_DIGITS_MAX_f = 10;

struct mibNameT {
    const char *name;
    snmpOidT subtree;
};

constexpr snmpOidT oid_f(std::initializer_list<uint32_t> subIds)
{
    snmpOidT oid{};
    for (uint32_t subId : subIds)
        oid.subIds[oid.count++] = subId;
    return oid;
}

// Looked up in this order; the first match wins.
const mibNameT MIB_NAMES_f[] = {
    {"internet", oid_f({1, 3, 6, 1})},
    {"mib-2", oid_f({1, 3, 6, 1, 2, 1})},
    {"system", oid_f({1, 3, 6, 1, 2, 1, 1})},
    {"interfaces", oid_f({1, 3, 6, 1, 2, 1, 2})},
    {"at", oid_f({1, 3, 6, 1, 2, 1, 3})},
    {"ip", oid_f({1, 3, 6, 1, 2, 1, 4})},
    {"icmp", oid_f({1, 3, 6, 1, 2, 1, 5})},
    {"tcp", oid_f({1, 3, 6, 1, 2, 1, 6})},
    {"udp", oid_f({1, 3, 6, 1, 2, 1, 7})},
    {"egp", oid_f({1, 3, 6, 1, 2, 1, 8})},
    {"transmission", oid_f({1, 3, 6, 1, 2, 1, 10})},
    {"snmp", oid_f({1, 3, 6, 1, 2, 1, 11})},
    {"bgp", oid_f({1, 3, 6, 1, 2, 1, 15})},
    {"rmon", oid_f({1, 3, 6, 1, 2, 1, 16})},
    {"bridge", oid_f({1, 3, 6, 1, 2, 1, 17})},
    {"host", oid_f({1, 3, 6, 1, 2, 1, 25})},
    {"mau", oid_f({1, 3, 6, 1, 2, 1, 26})},
    {"if", oid_f({1, 3, 6, 1, 2, 1, 31})},
    {"private", oid_f({1, 3, 6, 1, 4})},
    {"korvanDastrel", oid_f({1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1})},
    {"snmpV2", oid_f({1, 3, 6, 1, 6})},
    {"snmpModules", oid_f({1, 3, 6, 1, 6, 3})},
    {"snmpFramework", oid_f({1, 3, 6, 1, 6, 3, 10})},
    {"snmpMPD", oid_f({1, 3, 6, 1, 6, 3, 11})},
    {"snmpTarget", oid_f({1, 3, 6, 1, 6, 3, 12})},
    {"snmpUsm", oid_f({1, 3, 6, 1, 6, 3, 15})},
    {"snmpVacm", oid_f({1, 3, 6, 1, 6, 3, 16})},
};
static_assert(std::size(MIB_NAMES_f) == 27);

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

// A name the tables and the configuration take back as it was given:
// printable characters without blanks.
template <std::size_t N>
bool nameStore_f(cmdContextT *context, const utlCmdParamT *param, char (&field)[N], const void *value,
                 uint32_t size)
{
    const auto *text = static_cast<const char *>(value);
    if (size >= N || (size > 0 && snmpV3NamePrintable(text, size) == 0)) {
        utlCmdParamError(context, SNMP_CMSG_SYNTAX, utlCmdParamName(param));
        return false;
    }
    if (size > 0)
        std::memcpy(field, text, size);
    field[size] = '\0';
    return true;
}

// A password: printable characters, blanks and tabs included.
template <std::size_t N>
bool passwordStore_f(cmdContextT *context, const utlCmdParamT *param, char (&field)[N], const void *value,
                     uint32_t size)
{
    const auto *text = static_cast<const char *>(value);
    bool valid = size < N;
    for (uint32_t i = 0; valid && i < size; i++)
        valid = text[i] == '\t' || (text[i] >= ' ' && text[i] <= '~');
    if (!valid) {
        utlCmdParamError(context, SNMP_CMSG_SYNTAX, utlCmdParamName(param));
        return false;
    }
    std::memcpy(field, text, size);
    field[size] = '\0';
    return true;
}

}  // namespace

int32_t snmpCmdV3Begin(cmdContextT *context, const utlCmdRecordT *record)
{
    snmpCmdBegin(context, record);
    snmpCmdV3AreaT &area = snmpCmdArea(context)->v3;
    area.udp = DEFAULT_TRAP_PORT_f;
    area.type = VACM_VIEW_INCLUDED;
    return 1;
}

int32_t snmpCmdV3Store(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t op)
{
    snmpCmdAreaT *whole = snmpCmdArea(context);
    if (param->id >= SNMP_P_COUNT)
        return 1;
    if (!utlCmdParamOnce(context, param, &whole->seen[param->id]))
        return 0;
    snmpCmdV3AreaT &area = whole->v3;
    if (present == 0)
        return 1;
    switch (param->id) {
    case SNMP_P_GROUP:
        return nameStore_f(context, param, area.group, value, size);
    case SNMP_P_READVIEW:
        return nameStore_f(context, param, area.readView, value, size);
    case SNMP_P_WRITEVIEW:
        return nameStore_f(context, param, area.writeView, value, size);
    case SNMP_P_NOTIFYVIEW:
        return nameStore_f(context, param, area.notifyView, value, size);
    case SNMP_P_TARGETADDRESS:
        return nameStore_f(context, param, area.targetAddress, value, size);
    case SNMP_P_PARAMS:
        return nameStore_f(context, param, area.params, value, size);
    case SNMP_P_TARGETPARAMS:
        return nameStore_f(context, param, area.targetParams, value, size);
    case SNMP_P_USER:
        return nameStore_f(context, param, area.user, value, size);
    case SNMP_P_VIEW:
        return nameStore_f(context, param, area.view, value, size);
    case SNMP_P_MIB:
        return nameStore_f(context, param, area.mib, value, size);
    case SNMP_P_AUTHPASSWORD:
        return passwordStore_f(context, param, area.authPassword, value, size);
    case SNMP_P_PRIVPASSWORD:
        return passwordStore_f(context, param, area.privPassword, value, size);
    case SNMP_P_SECURITYLEVEL:
        area.securityLevel = word_f(value, size);
        return 1;
    case SNMP_P_IP:
        area.ip = word_f(value, size);
        return 1;
    case SNMP_P_UDP:
        area.udp = word_f(value, size);
        return 1;
    case SNMP_P_AUTHPROTOCOL:
        area.authProtocol = word_f(value, size);
        return 1;
    case SNMP_P_PRIVPROTOCOL:
        area.privProtocol = word_f(value, size);
        return 1;
    case SNMP_P_TYPE:
        area.type = word_f(value, size);
        return 1;
    case SNMP_P_OID:
        if (size != sizeof area.subtree)
            return 0;
        std::memcpy(&area.subtree, value, sizeof area.subtree);
        return 1;
    default:
        return snmpCmdStore(context, param, present, value, size, op);
    }
}

int32_t snmpCmdOidParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item)
{
    const utlTokenT &text = item->value;
    snmpOidT oid{};
    bool valid = text.length > 0;
    uint32_t at = 0;
    while (valid && at < text.length) {
        uint64_t value = 0;
        uint32_t digits = 0;
        while (at < text.length && text.strPt[at] >= '0' && text.strPt[at] <= '9' && digits <= SUB_ID_DIGITS_MAX_f) {
            value = value * 10 + static_cast<uint32_t>(text.strPt[at] - '0');
            at++;
            digits++;
        }
        valid = digits >= 1 && digits <= SUB_ID_DIGITS_MAX_f && value <= 0xFFFFFFFFu && oid.count < SNMP_OID_MAX;
        if (!valid)
            break;
        oid.subIds[oid.count++] = static_cast<uint32_t>(value);
        if (at < text.length) {
            valid = text.strPt[at] == '.' && at + 1 < text.length;
            at++;
        }
    }
    if (!valid) {
        utlCmdParamError(context, SNMP_CMSG_SYNTAX, utlCmdParamName(param));
        return 0;
    }
    if (record->store == nullptr)
        return 1;
    return record->store(context, param, 1, &oid, sizeof oid, item->op);
}

const snmpOidT *snmpMibNameSubtree(const char *name)
{
    if (name == nullptr || std::strlen(name) > SNMP_V3_NAME_MAX)
        return nullptr;
    for (const mibNameT &entry : MIB_NAMES_f) {
        if (utlStringCaseCompare(entry.name, name) == 0)
            return &entry.subtree;
    }
    return nullptr;
}

const char *snmpMibSubtreeName(const snmpOidT *subtree)
{
    if (subtree == nullptr)
        return nullptr;
    for (const mibNameT &entry : MIB_NAMES_f) {
        if (snmpOidEqual(subtree, entry.subtree.subIds, entry.subtree.count) != 0)
            return entry.name;
    }
    return nullptr;
}

const char *snmpMibNameAt(uint32_t index)
{
    return index < std::size(MIB_NAMES_f) ? MIB_NAMES_f[index].name : nullptr;
}
