// The loader MIB's object table, its registration and the staged values.
#include <initializer_list>

#include "loader_mibint.h"

loaderMibStageT loaderMibStaged_g[LOADER_MIB_ROWS];
loaderMibStageT loaderMibCandidate_g;

namespace {

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(LOADER_MIB_BRANCH, LOADER_MIB_BRANCH_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr,
                             nullptr);
}

constexpr snmpMibObjectT column_f(uint32_t column, uint8_t type)
{
    const bool writable = column != LOADER_MIB_COL_INDEX;
    return snmpMibObjectMake(LOADER_MIB_BRANCH, LOADER_MIB_BRANCH_LENGTH, {1, 1, column}, type,
                             writable ? SNMP_ACCESS_READ_WRITE : SNMP_ACCESS_READ, static_cast<uint8_t>(column),
                             column, loaderMibColumnGet, writable ? loaderMibColumnSet : nullptr);
}

const snmpMibObjectT objects_f[] = {
    node_f({}),
    node_f({1}),
    node_f({1, 1}),
    column_f(LOADER_MIB_COL_INDEX, SNMP_TYPE_INTEGER),
    column_f(LOADER_MIB_COL_SERVER, SNMP_TYPE_IP_ADDRESS),
    column_f(LOADER_MIB_COL_DESTINATION, SNMP_TYPE_INTEGER),
    column_f(LOADER_MIB_COL_FILE, SNMP_TYPE_OCTET_STRING),
    column_f(LOADER_MIB_COL_DELAY, SNMP_TYPE_INTEGER),
    node_f({LOADER_MIB_ACTION_GROUP}),
    snmpMibObjectMake(LOADER_MIB_BRANCH, LOADER_MIB_BRANCH_LENGTH, {LOADER_MIB_ACTION_GROUP, 0}, SNMP_TYPE_INTEGER,
                      SNMP_ACCESS_READ_WRITE, 0, 0, loaderMibActionGet, loaderMibActionSet),
    {},
};

}  // namespace

void loaderMibInit()
{
    snmpMibObjectsRegister(objects_f);
    loaderMibReset();
}

void loaderMibReset()
{
    for (loaderMibStageT &row : loaderMibStaged_g)
        row = loaderMibStageT{};
    loaderMibCandidate_g = loaderMibStageT{};
}
