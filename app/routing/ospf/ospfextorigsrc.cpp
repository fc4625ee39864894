// The source lists of this router's external LSAs.
#include "ospfext.h"

uint32_t ospfLsaExternalSrcAdd(ospfLsaT *, ipRouteT *) { return 0; }

uint32_t ospfLsaExternalSrcDel(ospfLsaT *, ipRouteT *) { return 0; }

ipRouteT *ospfLsaExternalSrcFirst(const ospfLsaT *) { return nullptr; }
