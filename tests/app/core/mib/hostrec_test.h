// Requests to the host-resources and system-information objects through the
// registry as the agent builds it at start-up, with the tables Hostrec's
// initialiser adds.
#pragma once

#include <deque>
#include <utility>

#include "hostrec.h"
#include "mib_ii_test.h"
#include "mib_vek_sysinfo.h"
#include "sys_product.h"

inline const mibOidT HR_OID = {1, 3, 6, 1, 2, 1, 25};
inline const mibOidT E1_OID = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1};

class hostrecTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        snmpMibInit();
        sysinfoMibRegister();
    }

    // A GET through the registry: the error status; the value in the binding.
    static uint32_t Get(const mibOidT &name, snmpVarBindT *binding)
    {
        *binding = mibBinding(name);
        return mibAccess(binding, SNMP_PDU_GET);
    }

    // Every instance a GETNEXT walk finds below the column, in order, with
    // the bindings that answered. A text answer lives in the binding that
    // was answered, so each kept row points its text at its own copy (a
    // deque never moves the rows it holds).
    static std::deque<snmpVarBindT> Walk(const mibOidT &column)
    {
        std::deque<snmpVarBindT> rows;
        snmpVarBindT binding = mibBinding(column);
        while (mibAccess(&binding, SNMP_PDU_GETNEXT) == SNMP_ERR_NONE &&
               binding.value.type < SNMP_TYPE_NO_SUCH_OBJECT) {
            const mibOidT name = mibName(binding);
            if (name.size() <= column.size() ||
                !std::equal(column.begin(), column.end(), name.begin()))
                break;
            rows.push_back(binding);
            snmpValueT &kept = rows.back().value;
            if ((kept.type == SNMP_TYPE_OCTET_STRING || kept.type == SNMP_TYPE_OPAQUE) &&
                kept.u.string.octets == binding.octets)
                kept.u.string.octets = rows.back().octets;
        }
        return rows;
    }

    // The instance part of a walked binding.
    static mibOidT Instance(const snmpVarBindT &binding, const mibOidT &column)
    {
        const mibOidT name = mibName(binding);
        return mibOidT(name.begin() + static_cast<ptrdiff_t>(column.size()), name.end());
    }
};
