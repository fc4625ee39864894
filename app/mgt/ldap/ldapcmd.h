// The LDAP commands: ENABLE LDAP DEBUG, DISABLE LDAP DEBUG, PURGE LDAP and
// SHOW LDAP [DEBUG | REQUEST[=ALL|id]]; the records the verb tables point at.
#pragma once

#include "utlcmd.h"

extern const utlCmdRecordT ldapEnableRecord_g;
extern const utlCmdRecordT ldapDisableRecord_g;
extern const utlCmdRecordT ldapPurgeRecord_g;
extern const utlCmdRecordT ldapShowRecord_g;
