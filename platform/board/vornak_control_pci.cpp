// The PCI host controller's fault of the control socket, set on the
// board-state page where the kernel's PCI model takes it:
//   pci error MASK   the controller detects the errors of MASK (bits of its
//                    error-detect register; hex with 0x, or decimal) and
//                    signals them
#include <string>

#include "board_page.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_PCI[] = "pci takes: error MASK";
constexpr char ERROR_MASK[] = "MASK must be a nonzero 32-bit number, hex with 0x or decimal";
constexpr char ERROR_PREFIX[] = "error ";

}  // namespace

std::string VornakControlPciServe(const std::string &, boardPageT *page,
                                  const std::string &argument)
{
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
