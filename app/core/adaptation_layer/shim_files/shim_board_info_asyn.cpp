// The board information's count of asyn ports.
#include "shim_board_info.h"

#include "uis_interface.h"

namespace {

// The unit information service's class of UART components.
constexpr uint32_t UIS_CLASS_UART = 12;
// A unit whose service counts no UART has the DUART's two ports.
constexpr uint32_t PORT_COUNT_DEFAULT = 2;

uint32_t portCount_f = PORT_COUNT_DEFAULT;

}  // namespace

void boardAsynPortCountRead()
{
    uint32_t count = 0;
    portCount_f = UisComptCountGet(UIS_CLASS_UART, &count) == UIS_STATUS_SUCCESS && count != 0
                      ? count
                      : PORT_COUNT_DEFAULT;
}

uint32_t boardAsynPortCountGet() { return portCount_f; }
