// The Diffie-Hellman process's displays: a channel's part of SHOW ENCO
// CHANNEL and the process's counter group.
#include <array>
#include <cstring>

#include "encodhint.h"
#include "encoint.h"
#include "utlprint.h"

namespace {

constexpr const char *COUNTER_LABELS[] = {
    "goodPhase1", "badPhase1",          "goodPhase2",    "badPhase2",   "badGroupType",
    "badGroup",   "badGroupParameters", "badDataLength", "noResources"};
static_assert(sizeof(encoDhCountersT) == sizeof COUNTER_LABELS / sizeof(char *) * sizeof(uint32_t));

constexpr const char *UNDEFINED = "Undefined";
constexpr std::array<const char *, 3> MODE_NAMES = {"Generate Group", "Phase 1", "Phase 2"};
constexpr std::array<const char *, 5> GROUP_TYPE_NAMES = {
    UNDEFINED, "MODP (Modular exponentiation group)", "ECP (elliptic curve group over GF[P])",
    "EC2N (elliptic curve group over GF[2^N])", UNDEFINED};
// By IKE group number; the system's own group 0 and a caller's group 6
// have no name.
constexpr std::array<const char *, 7> GROUP_NAMES = {
    UNDEFINED, "768-bit MODP", "1024-bit MODP", "GP[2^155] EC2N", "GP[2^185] EC2N", "1536-bit MODP", UNDEFINED};

template <size_t N>
const char *nameOf_f(const std::array<const char *, N> &names, uint32_t value)
{
    return value < names.size() ? names[value] : UNDEFINED;
}

}  // namespace

void encoDhChannelShow(uint32_t handle, const void *configuration)
{
    const auto *config = static_cast<const encoDhConfigT *>(configuration);
    if (config == nullptr)
        return;
    utlPrint(handle, "    Mode ............... %s\r\n", nameOf_f(MODE_NAMES, config->mode));
    utlPrint(handle, "   Group Type ......... %s\r\n", nameOf_f(GROUP_TYPE_NAMES, config->groupType));
    utlPrint(handle, "   Group .............. %s\r\n", nameOf_f(GROUP_NAMES, config->group));
}

void encoDhCountersShow(uint32_t handle)
{
    encoCounterGroupShow(handle, "ENCO Process Diffie Hellman Counters", COUNTER_LABELS,
                         reinterpret_cast<const uint32_t *>(&encoDhCounters_g),
                         sizeof COUNTER_LABELS / sizeof COUNTER_LABELS[0]);
}

void encoDhCountersClear()
{
    std::memset(&encoDhCounters_g, 0, sizeof encoDhCounters_g);
}
