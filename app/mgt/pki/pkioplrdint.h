// The LDAP repositories' list, in index order, for the unit's own files.
#pragma once

#include "pkioplrd.h"
#include "utllist.h"

extern utlListT pkioplrdList_g;
