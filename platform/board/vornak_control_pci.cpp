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
constexpr char HEX_PREFIX[] = "0x";
constexpr size_t HEX_DIGITS_MAX = 8;
constexpr size_t DECIMAL_DIGITS_MAX = 10;

bool MaskParse(const std::string &text, uint32_t *mask)
{
    const bool hex = text.rfind(HEX_PREFIX, 0) == 0 || text.rfind("0X", 0) == 0;
    const std::string digits = hex ? text.substr(2) : text;
    const char *allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.size() > (hex ? HEX_DIGITS_MAX : DECIMAL_DIGITS_MAX) ||
        digits.find_first_not_of(allowed) != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(digits, nullptr, hex ? 16 : 10);
    if (value == 0 || value > UINT32_MAX)
        return false;
    *mask = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

std::string VornakControlPciServe(const std::string &, boardPageT *page,
                                  const std::string &argument)
{
    if (argument.rfind(ERROR_PREFIX, 0) != 0)
        return VornakControlError(ERROR_PCI);
    uint32_t mask = 0;
    if (!MaskParse(argument.substr(sizeof ERROR_PREFIX - 1), &mask))
        return VornakControlError(ERROR_MASK);
    page->pciErrorInject.fetch_or(mask);
    BoardPageHardwareChanged(page);
    return VornakControlDone("pci error");
}
