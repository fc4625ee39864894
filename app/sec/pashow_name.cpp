// The names port authentication prints: a port's display name and the
// states of the machines, shared by the displays and the state traces.
#include <array>

#include "eth.h"
#include "paint.h"
#include "swi.h"
#include "utlsprint.h"

namespace {

constexpr std::array<const char *, 10> AUTH_PAE_STATES_f = {
    "???",           "INITIALISE", "DISCONNECTED", "CONNECTING", "AUTHENTICATING", "AUTHENTICATED",
    "ABORTING",      "HELD",       "FORCEAUTH",    "FORCEUNAUTH",
};
constexpr std::array<const char *, 8> BACKEND_STATES_f = {
    "???", "REQUEST", "RESPONSE", "SUCCESS", "FAIL", "TIMEOUT", "IDLE", "INITIALISE",
};
constexpr std::array<const char *, 3> REAUTH_STATES_f = {"???", "INITIALISE", "REAUTHENTICATE"};
constexpr std::array<const char *, 8> SUPP_PAE_STATES_f = {
    "???", "DISCONNECTED", "LOGOFF", "CONNECTING", "AUTHENTICATING", "AUTHENTICATED", "ACQUIRED", "HELD",
};

template <size_t count>
const char *stateName_f(const std::array<const char *, count> &names, uint32_t state)
{
    return state < count ? names[state] : names[0];
}

}  // namespace

void paPortNameGet(uint32_t ifIndex, char buffer[PA_PORT_NAME_MAX])
{
    uint32_t unit = 0;
    absPortNumT port{};
    if (ethGetIndexByIfIndex(ifIndex, &unit) != 0)
        utlSprint(buffer, "eth%u", unit);
    else if (switchPortFindByIfIndex(ifIndex, &port) != 0)
        utlSprint(buffer, "%P", switchPortGetDisplayNum(port));
    else
        buffer[0] = '\0';
}

const char *paAuthPaeStateName(uint32_t state) { return stateName_f(AUTH_PAE_STATES_f, state); }
const char *paBackendStateName(uint32_t state) { return stateName_f(BACKEND_STATES_f, state); }
const char *paReauthStateName(uint32_t state) { return stateName_f(REAUTH_STATES_f, state); }
const char *paSuppPaeStateName(uint32_t state) { return stateName_f(SUPP_PAE_STATES_f, state); }
