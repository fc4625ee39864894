// The installer's state record and the calls by which the loader's engine
// starts it for a load.
#include <cstring>

#include "loader_text.h"

loaderTextT loaderText_g = {};

void loaderTextLoadStart(uint32_t destination, const char *fileName)
{
    loaderText_g = loaderTextT{};
    loaderText_g.destination = destination;
    if (fileName != nullptr)
        std::strncpy(loaderText_g.fileName, fileName, sizeof loaderText_g.fileName - 1);
}

bool loaderTextBusy()
{
    return loaderText_g.flashBusy != 0;
}
