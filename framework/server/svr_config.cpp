// Framework settings read from the unit's environment.
#include "svr_config.h"

#include <cstdlib>

namespace {

// The default of the resource password shared with the kernel image.
constexpr char resourcePasswordDefault_f[] = "!kilnabetorquiv";

}  // namespace

const char *SvrResourcePasswordGet()
{
    const char *configured = std::getenv("QUILLON_RESOURCE_PASSWORD");
    return configured != nullptr && configured[0] != '\0' ? configured : resourcePasswordDefault_f;
}
