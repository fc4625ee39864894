// PLACEHOLDER until the i2c model lands: replaced by its own command.
#include "vornak_control.h"

std::string VornakControlI2cServe(const std::string &, boardPageT *, const std::string &)
{
    return VornakControlError("i2c: not available on this board yet");
}
