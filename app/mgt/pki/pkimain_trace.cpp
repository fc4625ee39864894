// The PKI units' trace lines: a line break, "PKI", the unit's short name and
// the kind, in the columns each family of units uses, then the unit's text,
// all to the debug device.
#include <cstdarg>
#include <cstring>

#include "pki.h"
#include "utlprint.h"

namespace {

struct unitNameT {
    const char *name;
    bool management;  // the management units keep the name in 7 columns before the kind
};
constexpr unitNameT UNITS_f[] = {
    {"CERT", false},  {"CRTDB", false}, {"CRLI", false},  {"CRLRU", false}, {"CRTRU", false}, {"CRTVG", false},
    {"CRTVU", false}, {"MCMP", true},   {"MMAN", true},   {"MMSG", true},   {"M", true},
};
constexpr const char *KINDS_f[] = {"ERROR", "INFO", "EVENT", "STATE"};

// Name and kind: the certificate units right-align the kind so that name,
// blanks and kind fill 11 columns ("CERT   INFO", "CRTVU ERROR"); the
// management units pad the name to 7 columns ("MCMP   INFO").
constexpr uint32_t CERT_UNITS_COLUMNS_f = 11;
constexpr uint32_t MANAGEMENT_NAME_COLUMNS_f = 7;

uint32_t prefix_f(uint32_t handle, pkiUnitT unit, pkiTraceKindT kind)
{
    const unitNameT &entry = UNITS_f[static_cast<uint32_t>(unit)];
    const char *kindName = KINDS_f[static_cast<uint32_t>(kind)];
    const auto nameLength = static_cast<uint32_t>(std::strlen(entry.name));
    const auto kindLength = static_cast<uint32_t>(std::strlen(kindName));
    uint32_t blanks = 1;
    if (entry.management)
        blanks = MANAGEMENT_NAME_COLUMNS_f - nameLength;
    else if (nameLength + kindLength < CERT_UNITS_COLUMNS_f)
        blanks = CERT_UNITS_COLUMNS_f - nameLength - kindLength;
    return utlPrint(handle, "\r\nPKI %s%r%s:", entry.name, ' ', blanks, kindName);
}

}  // namespace

uint32_t pkiTrace(uint32_t type, pkiUnitT unit, pkiTraceKindT kind, const char *format, ...)
{
    if (!pkiDebugOn(type))
        return 0;
    const uint32_t handle = pkiGlobalParams_g.debugDevice;
    uint32_t printed = prefix_f(handle, unit, kind);
    va_list arguments;
    va_start(arguments, format);
    printed += utlPrintV(handle, format, arguments);
    va_end(arguments);
    return printed;
}

uint32_t pkiTracePrint(uint32_t type, const char *format, ...)
{
    if (!pkiDebugOn(type))
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const uint32_t printed = utlPrintV(pkiGlobalParams_g.debugDevice, format, arguments);
    va_end(arguments);
    return printed;
}
