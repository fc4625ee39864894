// The port-authentication MIB tests' fixture: the agent's MIB tree with
// the module's objects registered, and the requests the agent makes of them
// (get, getnext, a walk of a column, a set through its phases, a request of
// several sets as the agent carries it out).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "if_table.h"
#include "pacmd_fixture.h"
#include "pamib.h"
#include "snmp_message.h"
#include "snmp_mib.h"
#include "snmp_process_int.h"

using oidT = std::vector<uint32_t>;

inline oidT Pae(const oidT &tail)
{
    oidT oid(PA_MIB_PAE_OBJECTS, PA_MIB_PAE_OBJECTS + PA_MIB_PAE_OBJECTS_LENGTH);
    oid.insert(oid.end(), tail.begin(), tail.end());
    return oid;
}

inline oidT Own(const oidT &tail)
{
    oidT oid(PA_MIB_BRANCH, PA_MIB_BRANCH + PA_MIB_BRANCH_LENGTH);
    oid.insert(oid.end(), tail.begin(), tail.end());
    return oid;
}

inline oidT With(oidT oid, const oidT &index)
{
    oid.insert(oid.end(), index.begin(), index.end());
    return oid;
}

inline snmpVarBindT Binding(const oidT &oid)
{
    snmpVarBindT binding{};
    for (uint32_t sub : oid)
        binding.name.subIds[binding.name.count++] = sub;
    return binding;
}

inline oidT NameOf(const snmpVarBindT &binding)
{
    return oidT(binding.name.subIds, binding.name.subIds + binding.name.count);
}

inline snmpValueT Integer(int32_t number)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_INTEGER;
    value.u.integer = number;
    return value;
}

inline snmpValueT Gauge(uint32_t number)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_GAUGE32;
    value.u.unsigned32 = number;
    return value;
}

inline snmpValueT Text(const char *text)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_OCTET_STRING;
    value.u.string = {reinterpret_cast<const uint8_t *>(text), uint32_t(std::strlen(text))};
    return value;
}

class paMibFixture : public paCmdFixture {
protected:
    void SetUp() override
    {
        paCmdFixture::SetUp();
        snmpMibInit();
        paMibRegister();
    }

    static snmpVarBindT Get(const oidT &oid)
    {
        snmpVarBindT binding = Binding(oid);
        EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
        return binding;
    }
    static uint32_t Number(const oidT &oid)
    {
        const snmpVarBindT binding = Get(oid);
        return binding.value.type == SNMP_TYPE_INTEGER ? uint32_t(binding.value.u.integer) : binding.value.u.unsigned32;
    }
    static std::string String(const oidT &oid)
    {
        const snmpVarBindT binding = Get(oid);
        EXPECT_EQ(binding.value.type, SNMP_TYPE_OCTET_STRING);
        return std::string(reinterpret_cast<const char *>(binding.value.u.string.octets), binding.value.u.string.length);
    }
    static snmpVarBindT Next(const oidT &oid)
    {
        snmpVarBindT binding = Binding(oid);
        EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
        return binding;
    }
    // The indexes a walk of the column gives, in order.
    static std::vector<oidT> Walk(const oidT &column)
    {
        std::vector<oidT> rows;
        oidT at = column;
        for (int guard = 0; guard < 2000; ++guard) {
            const oidT name = NameOf(Next(at));
            if (name.size() <= column.size() || !std::equal(column.begin(), column.end(), name.begin()))
                break;
            rows.emplace_back(name.begin() + long(column.size()), name.end());
            at = name;
        }
        return rows;
    }
    // A set of one binding as the agent runs it: the access check, then the
    // check and commit phases; the first error status.
    static uint32_t Set(const oidT &oid, const snmpValueT &value)
    {
        snmpVarBindT binding = Binding(oid);
        binding.value = value;
        const uint32_t access = snmpMibObjectAccess(&binding, SNMP_PDU_SET, SNMP_VERSION_2C);
        if (access != SNMP_ERR_NONE)
            return access;
        for (uint32_t phase : {SNMP_SET_CHECK, SNMP_SET_COMMIT}) {
            const uint32_t status = binding.descriptor->setFunction(binding.descriptor, &binding, &value, phase);
            if (status != SNMP_ERR_NONE)
                return status;
        }
        return binding.descriptor->setFunction(binding.descriptor, &binding, &value, SNMP_SET_FINISH);
    }
    // One SetRequest of the bindings, decoded from its message and carried
    // out by the agent's set phases: the first failure's index (0 for none)
    // and status.
    static snmpSetResultT SetRequest(const std::vector<snmpTestBindingT> &bindings)
    {
        snmpPktInit();
        snmpRequestT *request = snmpTestRequest(
            snmpTestMessage({SNMP_VERSION_2C, "private", SNMP_BER_SET_REQUEST, 7, 0, 0}, bindings),
            SNMP_ACCESS_WRITE_BIT | 1);
        EXPECT_NE(request, nullptr);
        if (request == nullptr)
            return {0, SNMP_ERR_GEN};
        const snmpSetResultT result = snmpSetPhasesRun(request);
        snmpRequestFree(request);
        return result;
    }
    static snmpTestBindingT Write(const oidT &oid, const snmpValueT &value) { return {oid, value, {}}; }
    static snmpTestBindingT Write(const oidT &oid, const char *text)
    {
        return {oid, Text(text), std::vector<uint8_t>(text, text + std::strlen(text))};
    }
    static uint32_t IfIndex(uint32_t display) { return PortOf(display)->ifIndex; }
};
