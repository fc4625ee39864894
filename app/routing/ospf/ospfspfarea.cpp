// The intra-area calculation of one area.
#include "ospfspf.h"

#include "ospfarea.h"

uint32_t ospfSpfArea(ospfAreaT *) { return 0; }

void ospfSpfAreaRelease(ospfAreaT *) {}
