// The encryption engine's yield counter.
//
// The engine runs long big-number work on its own thread and should hand the
// processor back now and then. That thread does not exist yet, so a yield
// point only counts down and records in the status word that a hand-off was
// due; the hand-off itself is added with the engine's thread.
#include "enco_yield.h"

namespace {

// Yield points between two hand-offs.
constexpr uint32_t ENCO_YIELD_INTERVAL = 16;

uint32_t encoYieldCount_f = ENCO_YIELD_INTERVAL;

}  // namespace

volatile uint32_t encoYieldFlags_g = 0;
volatile uint32_t encoYieldStatus_g = 0;

void encoYieldPoint()
{
    if (--encoYieldCount_f != 0) {
        return;
    }
    encoYieldCount_f = ENCO_YIELD_INTERVAL;
    encoYieldStatus_g = encoYieldStatus_g | ENCO_YIELD_STATUS_YIELDED;
}
