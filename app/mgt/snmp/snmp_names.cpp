// Value names of the SNMP displays and GUI objects.
#include "snmp_names.h"

#include <cstring>

#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"

namespace {

template <uint32_t N>
const char *pick_f(const char *const (&names)[N], uint32_t value, uint32_t first)
{
    return value >= first && value - first < N ? names[value - first] : "-";
}

}  // namespace

const char *snmpAccessName(uint32_t access)
{
    static constexpr const char *NAMES[] = {"no-access", "read-only", "write-only", "read-write"};
    return pick_f(NAMES, access, 0);
}

const char *snmpRowStatusName(uint32_t status)
{
    static constexpr const char *NAMES[] = {"active", "not in service", "not ready"};
    return pick_f(NAMES, status, SNMP_ROW_ACTIVE);
}

const char *snmpViewTypeName(uint32_t type)
{
    static constexpr const char *NAMES[] = {"include", "exclude"};
    return pick_f(NAMES, type, VACM_VIEW_INCLUDED);
}

const char *snmpAuthProtocolName(uint32_t protocol)
{
    static constexpr const char *NAMES[] = {"NONE", "MD5", "SHA"};
    return pick_f(NAMES, protocol, USM_AUTH_NONE);
}

const char *snmpPrivProtocolName(uint32_t protocol)
{
    static constexpr const char *NAMES[] = {"NONE", "DES"};
    return pick_f(NAMES, protocol, USM_PRIV_NONE);
}

const char *snmpNameShown(const char *name)
{
    return name[0] != '\0' ? name : "-";
}

const char *snmpUserGroupName(const usmUserT *user)
{
    const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, user->securityName,
                                      static_cast<uint32_t>(std::strlen(user->securityName))};
    const vacmSecurityToGroupT *entry = vacmSecurityToGroupFind(&key);
    return entry != nullptr ? snmpNameShown(entry->groupName) : "-";
}
