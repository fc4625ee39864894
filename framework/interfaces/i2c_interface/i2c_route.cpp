// Merging two bus routes of the unit information service's I2C device
// records into one.
#include <cstring>
#include <initializer_list>

#include "i2c_interface.h"
#include "utl_wire.h"

namespace {

// The entries of a list before its end entry; a null list has none.
uint32_t entriesOf(const uint8_t *list)
{
    uint32_t count = 0;
    while (list != nullptr && UtlWireGetU32(list + count * I2C_ROUTE_ENTRY_SIZE) != 0)
        ++count;
    return count;
}

}  // namespace

BOOL I2cDevicePathMerge(const uint8_t *first, const uint8_t *second, uint8_t *output,
                        uint32_t limit)
{
    if (output == nullptr || limit == 0)
        return FALSE;
    uint32_t filled = 0;
    for (const uint8_t *list : {first, second}) {
        const uint32_t count = entriesOf(list);
        for (uint32_t at = 0; at < count; ++at) {
            if (filled + 1 == limit) {
                std::memset(output + filled * I2C_ROUTE_ENTRY_SIZE, 0, I2C_ROUTE_ENTRY_SIZE);
                return FALSE;
            }
            std::memcpy(output + filled * I2C_ROUTE_ENTRY_SIZE, list + at * I2C_ROUTE_ENTRY_SIZE,
                        I2C_ROUTE_ENTRY_SIZE);
            ++filled;
        }
    }
    std::memset(output + filled * I2C_ROUTE_ENTRY_SIZE, 0, I2C_ROUTE_ENTRY_SIZE);
    return TRUE;
}
