// The I2C buses' faults of the control socket, set on the board-state page
// where the kernel's bus model finds them:
//   i2c nack dev=NAME count=N   the device leaves its next N addressings
//                               unacknowledged (0 ends the fault)
//   i2c busy on|off             another master holds the bus, or lets go
#include <cstring>
#include <string>

#include "board_page.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_I2C[] = "i2c takes: nack dev=NAME count=N, busy on|off";
constexpr char ERROR_DEVICE[] = "NAME must be 1 to 63 characters without spaces";
constexpr char ERROR_COUNT[] = "N must be a number from 0 to 1000000";
constexpr char NACK_PREFIX[] = "nack dev=";
constexpr char COUNT_PREFIX[] = " count=";
constexpr char BUSY_ON[] = "busy on";
constexpr char BUSY_OFF[] = "busy off";
constexpr uint32_t COUNT_MAX = 1000000;
constexpr size_t COUNT_DIGITS_MAX = 7;

bool CountParse(const std::string &text, uint32_t *count)
{
    if (text.empty() || text.size() > COUNT_DIGITS_MAX ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *count = static_cast<uint32_t>(std::stoul(text));
    return *count <= COUNT_MAX;
}

// "nack dev=NAME count=N": the name goes in first, then the count moves.
std::string NackServe(boardPageT *page, const std::string &argument)
{
    const std::string rest = argument.substr(std::strlen(NACK_PREFIX));
    const size_t countAt = rest.find(COUNT_PREFIX);
    if (countAt == std::string::npos)
        return VornakControlError(ERROR_I2C);
    const std::string name = rest.substr(0, countAt);
    if (name.empty() || name.size() >= BOARD_PAGE_I2C_DEVICE_NAME_MAX ||
        name.find(' ') != std::string::npos)
        return VornakControlError(ERROR_DEVICE);
    uint32_t count = 0;
    if (!CountParse(rest.substr(countAt + std::strlen(COUNT_PREFIX)), &count))
        return VornakControlError(ERROR_COUNT);
    page->i2cNackCount.store(0);
    std::memset(page->i2cNackDevice, 0, sizeof page->i2cNackDevice);
    std::memcpy(page->i2cNackDevice, name.data(), name.size());
    // The count publishes the name to the bus model, which loads it first.
    page->i2cNackCount.store(count, std::memory_order_release);
    return VornakControlDone("i2c nack");
}

}  // namespace

std::string VornakControlI2cServe(const std::string &, boardPageT *page,
                                  const std::string &argument)
{
    if (argument.rfind(NACK_PREFIX, 0) == 0)
        return NackServe(page, argument);
    if (argument == BUSY_ON || argument == BUSY_OFF) {
        page->i2cBusBusy.store(argument == BUSY_ON ? 1 : 0);
        return VornakControlDone("i2c busy");
    }
    return VornakControlError(ERROR_I2C);
}
