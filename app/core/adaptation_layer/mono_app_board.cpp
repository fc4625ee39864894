// Byte writes to the board logic registers through their mapping.
#include "mono.h"

void monoAppBoardByteWrite(uint32_t address, uint8_t value)
{
    const monoAppRegionT &region = monoAppPldRegion_g;
    if (region.virtualFirst == 0 || address < region.physicalFirst || address > region.physicalLast)
        return;
    *reinterpret_cast<volatile uint8_t *>(region.virtualFirst + (address - region.physicalFirst)) = value;
}
