// PENDING (data): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qosdata.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"