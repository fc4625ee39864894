// RESET OSPF SPF [DEBUG].
#include "ospfinter.h"

// Pending: nothing is scheduled yet.
int32_t ospfCmdSpfReset(cmdContextT *, const utlCmdRecordT *) { return 0; }
