// The ICMP types a filter entry (or a classifier rule) may name, the codes
// each allows and the names of those codes.
#include "ipgfilt.h"

namespace {

struct icmpCodesT {
    uint32_t type;
    uint32_t low;
    uint32_t high;
    const char *const *names;   // names of low..high, or nullptr
};

constexpr const char *UNREACHABLE_NAMES_f[] = {
    "NETUNREACH",  "HOSTUNREACH",  "PROTUNREACH", "PORTUNREACH", "FRAGMENT", "SOURCEROUTE",
    "NETUNKNOWN",  "HOSTUNKNOWN",  "HOSTISOLATED", "NETCOMM",    "HOSTCOMM", "NETTOS",
    "HOSTTOS",     "FILTER",       "HOSTPREC",    "PRECEDENT",
};
constexpr const char *REDIRECT_NAMES_f[] = {"NETREDIRECT", "HOSTREDIRECT", "NETRTOS", "HOSTRTOS"};
constexpr const char *TIMEEXCEED_NAMES_f[] = {"TTL", "FRAGREASSM"};
constexpr const char *PARAMETER_NAMES_f[] = {"PTRPROBLEM", "NOPTR"};

constexpr icmpCodesT ipFilterIcmpCodes[] = {
    {0, 0, 0, nullptr},
    {3, 0, 15, UNREACHABLE_NAMES_f},
    {4, 0, 0, nullptr},
    {5, 0, 3, REDIRECT_NAMES_f},
    {8, 0, 0, nullptr},
    {9, 0, 0, nullptr},
    {10, 0, 0, nullptr},
    {11, 0, 1, TIMEEXCEED_NAMES_f},
    {12, 0, 1, PARAMETER_NAMES_f},
    {13, 0, 0, nullptr},
    {14, 0, 0, nullptr},
    {15, 0, 0, nullptr},
    {16, 0, 0, nullptr},
    {17, 0, 0, nullptr},
    {18, 0, 0, nullptr},
    {37, 0, 0, nullptr},
    {38, 0, 0, nullptr},
};

const icmpCodesT *rowFind_f(uint32_t type)
{
    for (const icmpCodesT &row : ipFilterIcmpCodes)
        if (row.type == type)
            return &row;
    return nullptr;
}

bool allows_f(const icmpCodesT &row, uint32_t code) { return code >= row.low && code <= row.high; }

}  // namespace

uint32_t ipFilterIcmpCompatible(uint32_t type, uint32_t code)
{
    if (type == IP_FILTER_PORT_ANY) {
        if (code == IP_FILTER_PORT_ANY)
            return 1;
        for (const icmpCodesT &row : ipFilterIcmpCodes)
            if (allows_f(row, code))
                return 1;
        return 0;
    }
    const icmpCodesT *row = rowFind_f(type);
    if (row == nullptr)
        return 0;
    return code == IP_FILTER_PORT_ANY || allows_f(*row, code) ? 1 : 0;
}

// "" when the type has no names for its codes or the code is outside them.
const char *ipFilterIcmpCodeName(uint32_t type, uint32_t code)
{
    const icmpCodesT *row = rowFind_f(type);
    if (row == nullptr || row->names == nullptr || !allows_f(*row, code))
        return "";
    return row->names[code - row->low];
}
