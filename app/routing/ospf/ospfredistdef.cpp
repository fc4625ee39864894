// The redistribution definitions: one per source protocol, created and
// deleted as the configuration asks.
#include "ospfredist.h"

// The definitions come with the redistribution code; until then there are none.
ospfRedistDefT *ospfRedistDefCreate(uint32_t) { return nullptr; }

uint32_t ospfRedistDefDelete(uint32_t) { return 0; }

ospfRedistDefT *ospfRedistDefFind(uint32_t) { return nullptr; }

ospfRedistDefT *ospfRedistDefNext(const ospfRedistDefT *) { return nullptr; }

uint32_t ospfRedistributeCountDecrement(uint32_t) { return 0; }

const char *ospfRedistProtocolName(uint32_t) { return ""; }
