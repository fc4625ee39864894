// The VACM tables' files share their tables with the module's start,
// aging and purge.
#pragma once

#include <cstring>

#include "snmp_v3tab_int.h"

void vacmViewTableInit();
void vacmAccessTableInit();
void vacmSecurityToGroupTableInit();
snmpV3TableT *vacmViewTable();
snmpV3TableT *vacmAccessTable();
snmpV3TableT *vacmSecurityToGroupTable();
