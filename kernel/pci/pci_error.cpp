// The on-chip host controller's error report: the error detect register
// read and cleared, the host bridge's error flags cleared, and the text of
// the first reported error.
#include <cstring>

#include "board_model.h"
#include "board_model_pci.h"
#include "pci_config.h"
#include "pci_controller.h"

namespace {

struct errorTextT {
    uint32_t bit;
    const char *text;
};

// In the order they are reported.
constexpr errorTextT errorTexts_f[] = {
    {0x200, "PCI error: received SERR"},
    {0x400, "PCI error: address parity error detected"},
    {0x100, "PCI error: master parity error detected"},
    {0x080, "PCI error: target parity error"},
    {0x020, "PCI error: received target abort"},
    {0x040, "PCI error: received master abort"},
    {0x010, "PCI error: outbound write memory space violation"},
    {0x008, "PCI error: outbound read memory space violation"},
};

// Errors whose flags the host bridge's status holds; the status is written
// back with its error flags (0xB080), and a 1 written clears a flag.
constexpr uint32_t statusErrors_f = 0x160;
constexpr uint16_t statusKept_f = 0xB080;

// Copies text into buffer: at most length - 1 characters and a NUL, the
// rest of the buffer zero.
void textCopy_f(const char *text, char *buffer, uint32_t length)
{
    if (length == 0)
        return;
    std::memset(buffer, 0, length);
    std::strncpy(buffer, text, length - 1);
}

}  // namespace

uint32_t PciHostErrorText(const pciControllerT *controller, char *buffer, uint32_t length)
{
    const uint32_t detectAt = controller->base + BOARD_PCI_ERROR_DETECT;
    const uint32_t detected = BoardBusRead32(detectAt);
    BoardBusWrite32(detectAt, detected);
    if ((detected & statusErrors_f) != 0) {
        uint16_t status = 0;
        PciWindowRead16(controller->base, 0, 0, 0, BOARD_PCI_STATUS_AT, &status);
        PciWindowWrite16(controller->base, 0, 0, 0, BOARD_PCI_STATUS_AT, status & statusKept_f);
    }
    for (const errorTextT &error : errorTexts_f) {
        if ((detected & error.bit) != 0) {
            textCopy_f(error.text, buffer, length);
            return 1;
        }
    }
    return 0;
}
