// The incremental step run when one summary-LSA of another router changes.
#include "ospfinter.h"

// Pending: a changed summary-LSA waits for the next full calculation.
uint32_t ospfSummaryLsaChanged(ospfAreaT *, ospfLsaT *) { return 0; }
