// Value texts shared by the displays, the log and the debug output.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "cmd.h"
#include "ospfcmd.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utlmsg.h"

namespace {

const char *pick_f(uint32_t value, const char *const *names, uint32_t count, const char *format,
                   ospfShowTextT *buffer)
{
    if (value < count && names[value] != nullptr)
        return names[value];
    std::snprintf(buffer->text, sizeof buffer->text, format, value);
    return buffer->text;
}

}  // namespace

const char *ospfLsTypeName(uint32_t lsType)
{
    static const char *const names_f[] = {"???", "Router", "Network", "Summary", "AsSummary", "AsExternal", "???",
                                          "AsNSSA"};
    return lsType < std::size(names_f) ? names_f[lsType] : "???";
}

bool ospfShowIdMatches(uint32_t given, uint32_t id)
{
    if (given == 0)
        return id == 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t byte = given >> shift & 0xFF;
        if (byte != 0 && byte != (id >> shift & 0xFF))
            return false;
    }
    return true;
}

// Every set secret prints as eight stars, so a display tells neither the
// secret nor its length.
const char *ospfShowSecretMasked(const char *secret, uint32_t size, char text[OSPF_SHOW_MASK_SIZE])
{
    bool set = false;
    for (uint32_t i = 0; i < size && !set; ++i)
        set = secret[i] != '\0';
    if (set)
        std::memcpy(text, "********", OSPF_SHOW_MASK_SIZE);
    else
        text[0] = '\0';
    return text;
}

const char *ospfShowDotted(uint32_t address, ospfShowTextT *buffer)
{
    std::snprintf(buffer->text, sizeof buffer->text, "%u.%u.%u.%u", address >> 24, address >> 16 & 0xFF,
                  address >> 8 & 0xFF, address & 0xFF);
    return buffer->text;
}

const char *ospfShowAreaName(uint32_t areaId, ospfShowTextT *buffer)
{
    return areaId == 0 ? "Backbone" : ospfShowDotted(areaId, buffer);
}

const char *ospfShowRouterAddress(uint32_t address, ospfShowTextT *buffer)
{
    return address == 0 ? "None" : ospfShowDotted(address, buffer);
}

const char *ospfShowActive(uint32_t flag) { return flag == 0 ? "Inactive" : "Active"; }
const char *ospfShowEnabledOne(uint32_t value) { return value == 1 ? "Enabled" : "Disabled"; }
const char *ospfShowEnabledAny(uint32_t value) { return value == 0 ? "Disabled" : "Enabled"; }
const char *ospfShowYesOne(uint32_t value) { return value == 1 ? "Yes" : "No"; }
const char *ospfShowYesAny(uint32_t value) { return value == 0 ? "No" : "Yes"; }
const char *ospfShowSeconds(uint32_t value) { return value == 1 ? "second" : "seconds"; }

const char *ospfShowAuthType(uint32_t type, ospfShowTextT *buffer)
{
    static const char *const names_f[] = {"None", "Password", "MD5"};
    return pick_f(type, names_f, std::size(names_f), "Undefined (%u)", buffer);
}

const char *ospfShowSummary(uint32_t summary, ospfShowTextT *buffer)
{
    static const char *const names_f[] = {nullptr, "None", "Send"};
    return pick_f(summary, names_f, std::size(names_f), "Undefined (0x%x)", buffer);
}

const char *ospfShowIfType(uint32_t type, ospfShowTextT *buffer)
{
    static const char *const names_f[] = {nullptr, "Broadcast", "NBMA", "Point to point", "Virtual"};
    return pick_f(type, names_f, std::size(names_f), "Unknown (%u)", buffer);
}

const char *ospfShowIfState(uint32_t state, uint32_t passive, ospfShowTextT *buffer)
{
    static const char *const names_f[] = {nullptr, "down", "loopback", "waiting", "ptp", "DR", "backupDR", "otherDR"};
    if (state == 1 && passive != 0)
        return "Passive";
    return pick_f(state, names_f, std::size(names_f), "unknown (%u)", buffer);
}

const char *ospfShowNbrState(uint32_t state, ospfShowTextT *buffer)
{
    static const char *const names_f[] = {nullptr, "down", "attempt", "init", "twoWay", "exStart", "exchange",
                                          "loading", "full"};
    return pick_f(state, names_f, std::size(names_f), "?(%u)", buffer);
}

const char *ospfShowEffect(uint32_t effect, ospfShowTextT *buffer)
{
    static const char *const names_f[] = {nullptr, "Advertise", "Do not advertise"};
    return pick_f(effect, names_f, std::size(names_f), "Undefined (0x%x)", buffer);
}

const char *ospfShowTranslatorRole(uint32_t role) { return role == 1 ? "ALWAYS" : "CANDIDATE"; }

const char *ospfShowTranslatorState(uint32_t state)
{
    static const char *const names_f[] = {"DISABLED", "PENDING", "ENABLED", "ELECTED"};
    return state < std::size(names_f) ? names_f[state] : "DISABLED";
}

void ospfShowRule(utlPrintHandleT output) { utlPrint(output, "\r\n%r", '-', OSPF_SHOW_RULE); }

int32_t ospfShowNoneFound(const cmdContextT *context, const char *what)
{
    ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_MSG_NONE_FOUND, what);
    return 0;
}

bool ospfShowFullAndSummary(const cmdContextT *context)
{
    if (!ospfCmdParamPresent(OSPF_CMD_P_FULL) || !ospfCmdParamPresent(OSPF_CMD_P_SUMMARY))
        return false;
    ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_TOO_MANY);
    return true;
}
