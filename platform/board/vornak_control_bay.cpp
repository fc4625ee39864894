// PLACEHOLDER until the bay model lands: replaced by its own command.
#include "vornak_control.h"

std::string VornakControlBayServe(const std::string &, boardPageT *, const std::string &)
{
    return VornakControlError("bay: not available on this board yet");
}
