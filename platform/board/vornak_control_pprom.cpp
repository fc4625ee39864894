// PLACEHOLDER until the pprom model lands: replaced by its own command.
#include "vornak_control.h"

std::string VornakControlPpromServe(const std::string &, boardPageT *, const std::string &)
{
    return VornakControlError("pprom: not available on this board yet");
}
