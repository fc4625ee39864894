// The network and import commands: ADD and DELETE BGP NETWORK, ADD, SET
// and DELETE BGP IMPORT. Each settles and checks its values whole, then
// makes one call of the network list or the imports and prints its answer.
#include <cstring>

#include "bgpcmd.h"
#include "bgpimport.h"
#include "cmd.h"
#include "ipgcmd.h"
#include "ipgroutemap.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

// The ROUTEMAP of the command being parsed; read only when it was given.
char routeMap_f[BGP_NAME_SIZE]{};

void routeMapStore_f(int32_t present, const void *value, uint32_t size)
{
    std::memset(routeMap_f, 0, sizeof routeMap_f);
    if (present != 0 && size != 0)
        ipgCmdValueText(routeMap_f, sizeof routeMap_f - 1, value, size);
}

const char *routeMapGiven_f() { return bgpCmdSeen(BGP_CMD_P_ROUTEMAP) ? routeMap_f : ""; }

// A route map name: only letters, digits and '_', and a map that exists.
uint32_t routeMapCheck_f(const cmdContextT *context, const char *name)
{
    if (bgpCmdNameCharsCheck(name) == 0)
        return static_cast<uint32_t>(bgpCmdError(context, BGP_MSG_INVALID_CHARS, "ROUTEMAP"));
    if (name[0] != '\0' && ipRouteMapExists(name) == 0)
        return static_cast<uint32_t>(bgpCmdError(context, BGP_MSG_NO_ROUTE_MAP, "ROUTEMAP"));
    return 1;
}

// The network's mask from its length, MASK or the classful default.
uint32_t prefixSettle_f(const cmdContextT *context, uint32_t *mask)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (!bgpCmdSeen(BGP_CMD_P_NETWORK))
        return static_cast<uint32_t>(bgpCmdError(context, BGP_CMSG_REQUIRED, "NETWORK"));
    uint32_t lengthMask = p.prefixLength;
    bgpCmdPrefixLenToMask(&lengthMask);
    *mask = p.mask;
    return bgpCmdPrefixMaskResolve(context->handle, p.network, lengthMask, mask);
}

uint32_t importGiven_f(const cmdContextT *context)
{
    if (bgpCmdSeen(BGP_CMD_P_IMPORT))
        return 1;
    return static_cast<uint32_t>(bgpCmdError(context, BGP_CMSG_REQUIRED, "IMPORT"));
}

}  // namespace

int32_t bgpCmdNetworkStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    if (bgpCmdParamFirstSeen(context, param) == 0)
        return 0;
    bgpCmdParamsT &p = bgpCmdParams_g;
    switch (param->id) {
    case BGP_CMD_P_NETWORK:
        p.network = bgpCmdValueWordAt(value, size, 0);
        p.prefixLength = present != 0 ? bgpCmdValueWordAt(value, size, 1) : BGP_CMD_PREFIX_LENGTH_NONE;
        return 1;
    case BGP_CMD_P_MASK: p.mask = ipgCmdValueWord(value, size); return 1;
    case BGP_CMD_P_ROUTEMAP: routeMapStore_f(present, value, size); return 1;
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_NETWORK);
    }
}

int32_t bgpCmdImportStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    if (bgpCmdParamFirstSeen(context, param) == 0)
        return 0;
    switch (param->id) {
    case BGP_CMD_P_IMPORT: bgpCmdParams_g.importType = ipgCmdValueWord(value, size); return 1;
    case BGP_CMD_P_ROUTEMAP: routeMapStore_f(present, value, size); return 1;
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_IMPORT);
    }
}

int32_t bgpCmdNetworkAdd(cmdContextT *context, const utlCmdRecordT *)
{
    uint32_t mask = 0;
    if (prefixSettle_f(context, &mask) == 0)
        return 0;
    const uint32_t address = bgpCmdParams_g.network;
    if ((address & ~mask) != 0)
        return bgpCmdError(context, BGP_MSG_INCONSISTENT);
    const char *name = routeMapGiven_f();
    if (routeMapCheck_f(context, name) == 0)
        return 0;
    switch (bgpNetworkAdd(address, mask, name, BGP_IMPORT_SRC_NETWORK)) {
    case BGP_IMPORT_OK: return bgpCmdSuccess(context);
    case BGP_IMPORT_EXISTS: return bgpCmdError(context, BGP_CMSG_EXISTS, "NETWORK");
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_NETWORK);
    }
}

int32_t bgpCmdNetworkDelete(cmdContextT *context, const utlCmdRecordT *)
{
    uint32_t mask = 0;
    if (prefixSettle_f(context, &mask) == 0)
        return 0;
    switch (bgpNetworkDelete(bgpCmdParams_g.network & mask, mask, BGP_IMPORT_SRC_NETWORK)) {
    case BGP_IMPORT_OK: return bgpCmdSuccess(context);
    case BGP_IMPORT_NOT_FOUND: return bgpCmdError(context, BGP_CMSG_ABSENT, "NETWORK");
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_NETWORK);
    }
}

int32_t bgpCmdImportAdd(cmdContextT *context, const utlCmdRecordT *)
{
    const char *name = routeMapGiven_f();
    if (importGiven_f(context) == 0 || routeMapCheck_f(context, name) == 0)
        return 0;
    const uint32_t index = bgpCmdParams_g.importType;
    switch (bgpImportAdd(index, name)) {
    case BGP_IMPORT_OK: return bgpCmdSuccess(context);
    case BGP_IMPORT_EXISTS: return bgpCmdError(context, BGP_MSG_IMPORTED, bgpImportName(index));
    case BGP_IMPORT_MAP_IN_USE: return bgpCmdError(context, BGP_MSG_IMPORT_MAP_USED, name);
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_IMPORT);
    }
}

int32_t bgpCmdImportSet(cmdContextT *context, const utlCmdRecordT *)
{
    const char *name = routeMapGiven_f();
    if (importGiven_f(context) == 0 || routeMapCheck_f(context, name) == 0)
        return 0;
    const uint32_t index = bgpCmdParams_g.importType;
    switch (bgpImportSet(index, name)) {
    case BGP_IMPORT_OK: return bgpCmdSuccess(context);
    case BGP_IMPORT_NOT_FOUND: {
        // "Import "INTERFACE"", the longest, and its NUL fit.
        char what[24];
        utlSnprint(what, sizeof what, "Import \"%s\"", bgpImportName(index));
        return bgpCmdError(context, BGP_CMSG_ABSENT, what);
    }
    case BGP_IMPORT_MAP_IN_USE: return bgpCmdError(context, BGP_MSG_IMPORT_MAP_USED, name);
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_IMPORT);
    }
}

int32_t bgpCmdImportDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (importGiven_f(context) == 0)
        return 0;
    switch (bgpImportDelete(bgpCmdParams_g.importType)) {
    case BGP_IMPORT_OK: return bgpCmdSuccess(context);
    case BGP_IMPORT_NOT_FOUND: return bgpCmdError(context, BGP_CMSG_ABSENT, "IMPORT");
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_IMPORT);
    }
}
