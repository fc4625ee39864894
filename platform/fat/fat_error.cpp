// The last error number of the layer.
#include "fat_int.h"

uint32_t fatErrorGet()
{
    return fatLayer_g.error;
}

void fatErrorClear()
{
    fatLayer_g.error = FAT_ERR_NONE;
}

bool fatFail(uint32_t error)
{
    fatLayer_g.error = error;
    return false;
}
