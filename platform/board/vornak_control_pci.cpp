// The PCI host controller's faults of the control socket, set on the
// board-state page where the kernel's PCI model takes them:
//   pci error MASK   the controller detects the errors of MASK (bits of its
//                    error-detect register; hex with 0x, or decimal) and
//                    signals them
//   pci bar N once|always|off
//                    BAR N (0 or 1) of the packet processors drops the next
//                    write (once), every write (always), or none (off)
//   memory error BYTE
//                    the memory controller keeps finding the errors of BYTE
//                    (its error byte, 0 to 255; 0: none)
#include <string>

#include "board_page.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_PCI[] = "pci takes: error MASK | bar 0|1 once|always|off";
constexpr char ERROR_MASK[] = "MASK must be a nonzero 32-bit number, hex with 0x or decimal";
constexpr char ERROR_MEMORY[] = "memory takes: error BYTE (0 to 255)";
constexpr char ERROR_PREFIX[] = "error ";
constexpr uint32_t BYTE_MAX = 0xFF;
constexpr char BAR_PREFIX[] = "bar ";
constexpr uint32_t BAR0_REGISTER = 0x10;
constexpr uint32_t BAR_SIZE = 4;

std::string barServe_f(boardPageT *page, const std::string &words)
{
    const size_t blank = words.find(' ');
    if (blank != 1 || (words[0] != '0' && words[0] != '1'))
        return VornakControlError(ERROR_PCI);
    const std::string mode = words.substr(blank + 1);
    uint32_t fault = 0;
    if (mode == "once")
        fault = BOARD_PAGE_PCI_BAR_ONCE;
    else if (mode == "always")
        fault = BOARD_PAGE_PCI_BAR_ALWAYS;
    else if (mode != "off")
        return VornakControlError(ERROR_PCI);
    if (fault != 0)
        fault |= BAR0_REGISTER + BAR_SIZE * static_cast<uint32_t>(words[0] - '0');
    page->pciBarFault.store(fault);
    return VornakControlDone("pci bar");
}

}  // namespace

std::string VornakControlPciServe(const std::string &, boardPageT *page,
                                  const std::string &argument)
{
    if (argument.rfind(BAR_PREFIX, 0) == 0)
        return barServe_f(page, argument.substr(sizeof BAR_PREFIX - 1));
    if (argument.rfind(ERROR_PREFIX, 0) != 0)
        return VornakControlError(ERROR_PCI);
    uint32_t mask = 0;
    if (!VornakControlHexOrDecimalParse(argument.substr(sizeof ERROR_PREFIX - 1), 1, UINT32_MAX,
                                        &mask))
        return VornakControlError(ERROR_MASK);
    page->pciErrorInject.fetch_or(mask);
    BoardPageHardwareChanged(page);
    return VornakControlDone("pci error");
}

std::string VornakControlMemoryServe(const std::string &, boardPageT *page, const std::string &argument)
{
    uint32_t byte = 0;
    if (argument.rfind(ERROR_PREFIX, 0) != 0 ||
        !VornakControlHexOrDecimalParse(argument.substr(sizeof ERROR_PREFIX - 1), 0, BYTE_MAX, &byte))
        return VornakControlError(ERROR_MEMORY);
    page->memoryErrorByte.store(byte);
    BoardPageHardwareChanged(page);
    return VornakControlDone("memory error");
}
