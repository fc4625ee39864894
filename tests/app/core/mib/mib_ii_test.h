// Requests to the MIB-II and interface objects as the agent makes them: a
// binding of a name, dispatched through the registry that snmpMibInit
// builds, and the descriptor of a name for calling its handler directly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "../iftable/if_table_owner.h"
#include "cmd_driver.h"
#include "if_table.h"
#include "mib_ii.h"
#include "snmp_mib.h"
#include "snmp_mib_tables.h"

using mibOidT = std::vector<uint32_t>;

inline snmpVarBindT mibBinding(const mibOidT &name)
{
    snmpVarBindT binding{};
    snmpOidSet(&binding.name, name.data(), static_cast<uint32_t>(name.size()));
    return binding;
}

inline mibOidT mibName(const snmpVarBindT &binding)
{
    return mibOidT(binding.name.subIds, binding.name.subIds + binding.name.count);
}

inline std::string mibOctets(const snmpValueT &value)
{
    return std::string(reinterpret_cast<const char *>(value.u.string.octets),
                       value.u.string.length);
}

inline mibOidT mibOidValue(const snmpValueT &value)
{
    return mibOidT(value.u.oid.subIds, value.u.oid.subIds + value.u.oid.count);
}

inline mibOidT mibJoin(mibOidT prefix, const mibOidT &suffix)
{
    prefix.insert(prefix.end(), suffix.begin(), suffix.end());
    return prefix;
}

// The descriptor registered under exactly this OID in the given tables.
inline const snmpMibObjectT *mibDescriptor(const mibOidT &oid,
                                           std::initializer_list<const snmpMibObjectT *> tables)
{
    for (const snmpMibObjectT *table : tables) {
        for (const snmpMibObjectT *d = table; d->oidLength != 0; ++d) {
            if (d->oidLength == oid.size() && std::equal(oid.begin(), oid.end(), d->oid))
                return d;
        }
    }
    return nullptr;
}

// The handler's own status for a request on the descriptor (the value and
// the answered name stay in the binding).
inline uint32_t mibHandlerCall(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                               uint32_t pduType, uint32_t mode)
{
    return descriptor->handler(descriptor, binding, pduType, mode, &binding->value);
}

// An SNMPv2c request through the registry: the error status.
inline uint32_t mibAccess(snmpVarBindT *binding, uint32_t pduType,
                          uint32_t version = SNMP_VERSION_2C)
{
    return snmpMibObjectAccess(binding, pduType, version);
}

// Runs a set as the agent does after its check: phase 0, then phase 2 when
// the check passed. The first failing status, else 0.
inline uint32_t mibSet(snmpVarBindT *binding, const snmpValueT &value)
{
    const uint32_t check = mibAccess(binding, SNMP_PDU_SET);
    if (check != SNMP_ERR_NONE)
        return check;
    const snmpMibObjectT *descriptor = binding->descriptor;
    if (descriptor == nullptr || descriptor->setFunction == nullptr)
        return SNMP_ERR_NOT_WRITABLE;
    const uint32_t status = descriptor->setFunction(descriptor, binding, &value, SNMP_SET_CHECK);
    if (status != SNMP_ERR_NONE)
        return status;
    return descriptor->setFunction(descriptor, binding, &value, SNMP_SET_COMMIT);
}

inline snmpValueT mibIntegerValue(int32_t number)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_INTEGER;
    value.u.integer = number;
    return value;
}

// The value points at the text's characters: a literal, or a string that
// outlives the request.
inline snmpValueT mibOctetsValue(std::string_view text)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_OCTET_STRING;
    value.u.string.octets = reinterpret_cast<const uint8_t *>(text.data());
    value.u.string.length = static_cast<uint32_t>(text.size());
    return value;
}

// Each test starts with an empty interface table and a fresh registry.
class mibIiTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ifTableInit();
        snmpMibInit();
    }
    static ifRecordT *Create(const std::string &name, uint32_t type = IF_TYPE_ISO88023,
                             uint32_t speed = 100000000)
    {
        return ifTestCreate(name, type, speed);
    }
};
