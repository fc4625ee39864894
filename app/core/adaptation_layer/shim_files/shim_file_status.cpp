// The shim's statuses from the general codes of the file interface.
#include <array>

#include "shim_file.h"

namespace {

struct statusMapT {
    uint32_t general;
    int32_t status;
};

constexpr std::array<statusMapT, 9> statusMap_f = {{
    {0, FILE_OK},
    {10, FILE_BAD_NAME},      // filename is syntactically invalid
    {11, FILE_RESERVED_NAME}, // filename or an element is a reserved name
    {12, FILE_NOT_FOUND},
    {14, FILE_IN_USE},
    {17, FILE_READ_ERROR},
    {18, FILE_WRITE_ERROR},
    {21, FILE_NO_SPACE},
    {23, FILE_NO_DEVICE},
}};

}  // namespace

int32_t fileStatusConvert(uint32_t generalCode)
{
    for (const statusMapT &entry : statusMap_f) {
        if (entry.general == generalCode)
            return entry.status;
    }
    return FILE_FAILED;
}
