// The Script module's state read by other modules, and the operations
// table its runs use.
#include "scrint.h"

volatile uint32_t scrBootConfigActive_g = 0;

namespace {

const scrBootOpsT *ops_f = &scrBootOpsUnit_g;

}  // namespace

void scrBootOpsSet(const scrBootOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &scrBootOpsUnit_g;
}

const scrBootOpsT *scrBootOpsGet()
{
    return ops_f;
}
