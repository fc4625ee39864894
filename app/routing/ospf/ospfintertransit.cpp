// Transit areas: cheaper paths to backbone routes through the summary-LSAs
// of areas with transit capability.
#include "ospfinter.h"

// Pending: transit areas are not examined yet.
uint32_t ospfTransitAreasExamine() { return 0; }
