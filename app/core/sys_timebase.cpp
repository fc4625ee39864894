// The board's time-base frequency and the microsecond conversion it selects.
#include "sys.h"

namespace {

constexpr uint32_t CONVERSION_33MHZ_LIMIT = 41000000;
uint32_t conversion_f = SYS_TIME_BASE_33MHZ;

}  // namespace

void sysTimeBaseSet(uint32_t frequency)
{
    conversion_f = frequency <= CONVERSION_33MHZ_LIMIT ? SYS_TIME_BASE_33MHZ : SYS_TIME_BASE_41MHZ;
}

uint32_t sysTimeBaseConversionGet() { return conversion_f; }
