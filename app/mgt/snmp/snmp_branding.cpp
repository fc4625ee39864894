// The base board's branding code and its family.
#include "snmp_branding.h"

namespace {

// Every board type this build supports is branded for family A with code 0;
// the board description carries no other code.
constexpr uint16_t BASE_BOARD_BRANDING = 0;

}  // namespace

uint16_t sysBrandingCodeGet()
{
    return BASE_BOARD_BRANDING;
}

uint32_t sysBrandingIsFamilyA()
{
    return sysBrandingCodeIsFamilyA(sysBrandingCodeGet()) ? 1 : 0;
}

uint32_t sysBrandingIsFamilyB()
{
    return sysBrandingCodeIsFamilyB(sysBrandingCodeGet()) ? 1 : 0;
}
