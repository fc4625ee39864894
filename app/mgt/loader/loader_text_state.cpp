// The installer's state record and the call by which the loader's engine
// starts it for a load.
#include <cstring>

#include "loader_text.h"

loaderTextT loaderText_g = {};

namespace {

const loaderDestOpsT *opsOf_f(uint32_t destination)
{
    switch (destination) {
    case LOADER_DEVICE_NVS:
        return &loaderDestNvsOps_g;
    case LOADER_DEVICE_FLASH:
        return &loaderDestFlashOps_g;
    default:
        return nullptr;
    }
}

}  // namespace

void loaderTextLoadStart(uint32_t destination, const char *fileName)
{
    loaderText_g = loaderTextT{};
    loaderText_g.destination = destination;
    loaderText_g.ops = opsOf_f(destination);
    if (fileName != nullptr)
        std::strncpy(loaderText_g.fileName, fileName, sizeof loaderText_g.fileName - 1);
}

bool loaderTextBusy()
{
    return loaderText_g.flashBusy != 0;
}
