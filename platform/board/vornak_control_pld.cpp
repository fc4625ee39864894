// PLACEHOLDER until the pld model lands: replaced by its own command.
#include "vornak_control.h"

std::string VornakControlPldServe(const std::string &, boardPageT *, const std::string &)
{
    return VornakControlError("pld: not available on this board yet");
}

std::string VornakControlTraceServe(const std::string &, boardPageT *, const std::string &)
{
    return VornakControlError("trace: not available on this board yet");
}
