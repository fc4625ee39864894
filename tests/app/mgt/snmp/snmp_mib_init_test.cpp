// The tree at start-up: every descriptor of every table the system
// registers has its node, so no table lost objects to a missing parent.
#include <gtest/gtest.h>

#include <string>

#include "rmon.h"
#include "snmp_mib.h"
#include "snmp_mib_tables.h"
#include "sys_product.h"

namespace {

struct tableT {
    const char *name;
    const snmpMibObjectT *table;
};

const tableT tables_f[] = {
    {"system", mibSystemObjects_g},
    {"interfaces", mibInterfacesObjects_g},
    {"host resources", mibHostObjects_g},
    {"MAU", mibMauObjects_g},
    {"MAU jacks", mibMauJackObjects_g},
    {"MAU auto-negotiation", mibMauAutoNegObjects_g},
    {"interface extensions", mibIfXObjects_g},
    {"interface extensions, second", mibIfXMoreObjects_g},
    {"interface rates", mibIfRateObjects_g},
    {"system information", mibSysinfoObjects_g},
    {"restart", mibSysinfoRestartObjects_g},
    {"system", mibSysinfoSystemObjects_g},
    {"hosts", mibSysinfoHostObjects_g},
    {"environment", mibSysinfoEnvObjects_g},
    {"RMON", rmonMibObjects_g},
};

std::string oidText(const snmpMibObjectT &descriptor)
{
    char text[SNMP_OID_TEXT_MAX];
    snmpOidFormat(descriptor.oid, descriptor.oidLength, text);
    return text;
}

TEST(snmpMibInit, EveryDescriptorOfEveryTableHasItsNode)
{
    snmpMibInit();
    for (const tableT &t : tables_f) {
        ASSERT_NE(t.table[0].oidLength, 0) << t.name << " is empty";
        for (const snmpMibObjectT *d = t.table; d->oidLength != 0; ++d) {
            snmpMibNodeT *node = nullptr;
            snmpMibNodeT *previous = nullptr;
            ASSERT_EQ(snmpMibLookup(d->oid, d->oidLength, &node, &previous), SNMP_LOOKUP_EXACT)
                << t.name << ": " << oidText(*d);
            EXPECT_EQ(node->descriptor->oidLength, d->oidLength) << oidText(*d);
        }
    }
}

TEST(snmpMibInit, ListRunsInLexicographicOrderThroughEveryNode)
{
    snmpMibInit();
    const snmpMibNodeT *root = snmpMibRootGet();
    const snmpMibObjectT *last = nullptr;
    uint32_t nodes = 0;
    for (const snmpMibNodeT *n = root->next; n != root; n = n->next) {
        ++nodes;
        if (last != nullptr) {
            EXPECT_EQ(snmpOidCompare(last->oid, last->oidLength, n->descriptor->oid,
                                     n->descriptor->oidLength),
                      SNMP_OID_SMALLER)
                << oidText(*n->descriptor);
        }
        last = n->descriptor;
    }
    const uint32_t freeAfterInit = snmpMibNodeFreeCountGet();
    snmpMibTreeCreate();
    EXPECT_EQ(snmpMibNodeFreeCountGet() - freeAfterInit, nodes) << "every node taken is listed";
}

TEST(snmpMibInit, StartsAgainFromAnEmptyTree)
{
    snmpMibInit();
    const uint32_t free = snmpMibNodeFreeCountGet();
    snmpMibInit();
    EXPECT_EQ(snmpMibNodeFreeCountGet(), free);
    const uint32_t privateNode[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4};
    snmpMibNodeT *node = nullptr;
    snmpMibNodeT *previous = nullptr;
    EXPECT_EQ(snmpMibLookup(privateNode, 11, &node, &previous), SNMP_LOOKUP_EXACT);
}

}  // namespace
