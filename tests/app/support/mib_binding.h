// Object identifiers and variable bindings for tests that reach MIB objects
// through the agent's object access.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "snmp_oid.h"
#include "snmp_varbind.h"

using subIdsT = std::vector<uint32_t>;

inline subIdsT Join(subIdsT oid, std::initializer_list<uint32_t> more)
{
    oid.insert(oid.end(), more);
    return oid;
}

inline snmpVarBindT Binding(const subIdsT &oid)
{
    snmpVarBindT binding{};
    for (uint32_t sub : oid)
        binding.name.subIds[binding.name.count++] = sub;
    return binding;
}

inline subIdsT OidOf(const snmpOidT &oid) { return subIdsT(oid.subIds, oid.subIds + oid.count); }
