// The ETH commands: RESET ETH (the controller, or its counters), SET ETH
// (speed and duplex, link-up timeout, bandwidth limit), CREATE and DESTROY
// ETH (virtual interfaces, which this system refuses), and the module's
// configuration writer.
#include <array>
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "ethcmd.h"
#include "ethint.h"
#include "user.h"
#include "utllayout.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_DECIMAL_OR_KEYWORD = 13;
constexpr uint32_t RANGE = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
constexpr uint32_t REQUIRED = UTL_CMD_PARAM_VALUE_REQUIRED;

enum : uint8_t { PARAM_ETH, PARAM_COUNTERS, PARAM_SPEED, PARAM_MAXBANDWIDTH, PARAM_OVER, PARAM_LINKUP, PARAM_COUNT };

// The module's own messages, from number 256.
constexpr std::array<const char *, 7> MESSAGES = {
    "There are no Ethernet instances",
    "Ethernet instance %u does not exist",
    "Ethernet instance has been RESET",
    "Ethernet instance must be specified",
    "That link speed is not available",
    "Ethernet instance %u can not be destroyed",
    "Ethernet instance %u could not be created over %s",
};
constexpr uint32_t MSG_NO_INSTANCES = 256;
constexpr uint32_t MSG_NO_SUCH = 257;
constexpr uint32_t MSG_RESET = 258;
constexpr uint32_t MSG_UNIT_REQUIRED = 259;
constexpr uint32_t MSG_SPEED_UNAVAILABLE = 260;
constexpr uint32_t MSG_NOT_DESTROYED = 261;
constexpr uint32_t MSG_NOT_CREATED = 262;
// Common messages.
constexpr uint32_t MSG_TWICE = 0;
constexpr uint32_t MSG_SUCCESS = 3;
constexpr uint32_t MSG_INTERNAL = 9;
constexpr uint32_t MSG_REQUIRED = 59;
constexpr uint32_t MSG_EXISTS = 63;
constexpr uint32_t MSG_UNAVAILABLE = 79;
constexpr uint32_t INTERNAL_PARAM = 596;
constexpr uint32_t INTERNAL_CREATE_PARAM = 2429;

constexpr uint32_t ETH_LINKUP_MIN = 30;
constexpr uint32_t ETH_LINKUP_MAX = 1000000000;
constexpr uint32_t ETH_BANDWIDTH_MAX = 100000;
constexpr uint32_t ETH_OVER_TEXT = 32;

const utlKeywordT counterGroups_f[] = {
    {"\003INTERFACE", EXACT, 0, 2}, {"\003DOT3STAT", EXACT, 0, 3}, {"\003COLLISION", EXACT, 0, 4},
    {"\004DIAGNOSTIC", EXACT, 0, 5}, {nullptr, 0, 0, 0},
};
const utlKeywordT speeds_f[] = {
    {"\002AUTONEGOTIATE", EXACT, 0, 0}, {"\00410MHALF", EXACT, 0, 1},  {"\00410MFULL", EXACT, 0, 2},
    {"\005100MHALF", EXACT, 0, 3},       {"\005100MFULL", EXACT, 0, 4}, {"\0061000MFULL", EXACT, 0, 5},
    {nullptr, 0, 0, 0},
};
constexpr const char *SPEED_NAMES[] = {"autonegotiate", "10mhalf", "10mfull", "100mhalf", "100mfull", "1000mfull"};
const utlKeywordT infinity_f[] = {{"\003INFINITY", EXACT, 0, ETH_LINK_TIMEOUT_INFINITE}, {nullptr, 0, 0, 0}};

constexpr utlCmdParamT ETH_P{"\003ETH", EXACT, 0, TYPE_DECIMAL, PARAM_ETH, RANGE, 0, 0, ETH_UNIT_LIMIT - 1,
                             "The Ethernet instance", nullptr};
constexpr utlCmdParamT COUNTERS_P{"\003COUNTERS", EXACT, 0, TYPE_KEYWORD, PARAM_COUNTERS, 0, counterGroups_f,
                                  0, 0, "The counters to reset", nullptr};
constexpr utlCmdParamT SPEED_P{"\002SPEED", EXACT, 0, TYPE_KEYWORD, PARAM_SPEED, REQUIRED, speeds_f, 0, 0,
                               "The link speed and duplex", nullptr};
constexpr utlCmdParamT MAXBANDWIDTH_P{"\003MAXBANDWIDTH", EXACT, 0, TYPE_DECIMAL, PARAM_MAXBANDWIDTH,
                                      RANGE | REQUIRED, 0, 0, ETH_BANDWIDTH_MAX, "The bandwidth limit in kbps",
                                      nullptr};
constexpr utlCmdParamT OVER_P{"\002OVER", EXACT, 0, TYPE_STRING, PARAM_OVER, REQUIRED, 0, 0, 0,
                              "The interface below", nullptr};
constexpr utlCmdParamT LINKUP_P{"\005LINKUP", EXACT, 0, TYPE_DECIMAL_OR_KEYWORD, PARAM_LINKUP, RANGE | REQUIRED,
                                infinity_f, ETH_LINKUP_MIN, ETH_LINKUP_MAX, "The link up timeout in seconds",
                                nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT resetParams_f[] = {ETH_P, COUNTERS_P, END_P};
constexpr utlCmdParamT setParams_f[] = {ETH_P, SPEED_P, LINKUP_P, MAXBANDWIDTH_P, END_P};
constexpr utlCmdParamT createParams_f[] = {ETH_P, OVER_P, END_P};
// DESTROY ETH names only the instance: OVER is refused by the parser.
constexpr utlCmdParamT destroyParams_f[] = {ETH_P, END_P};

struct ethCmdParamsT {
    uint32_t unit;
    uint32_t allUnits;
    uint32_t counterGroup;
    uint32_t allGroups;
    uint32_t speedParam;
    uint32_t maxBandwidth;
    char overInterface[ETH_OVER_TEXT + 1];
    uint32_t linkUpParam;
    uint8_t seen[PARAM_COUNT];
};
ethCmdParamsT params_f;

void ethCmdMsg_f(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, ETH_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

uint32_t valueOf_f(const void *value, uint32_t size)
{
    uint32_t number = 0;
    if (value != nullptr && size == sizeof number)
        std::memcpy(&number, value, sizeof number);
    return number;
}

const char *keywordOf_f(const utlCmdParamT *param) { return param->keyword + 1; }

int32_t ethCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = ETH_MODULE_ID;
    params_f = ethCmdParamsT{};
    return 1;
}

int32_t ethCmdParamCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    const uint8_t index = param->id;
    if (index == PARAM_ETH)
        std::memset(params_f.seen, 0, sizeof params_f.seen);
    if (index < PARAM_COUNT && params_f.seen[index] != 0) {
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE, keywordOf_f(param));
        return 0;
    }
    if (index < PARAM_COUNT)
        params_f.seen[index] = 1;
    const bool given = present != 0 && value != nullptr;
    switch (index) {
    case PARAM_ETH:
        if (ethInstanceCount == 0) {
            ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_INSTANCES);
            return 0;
        }
        if (!given) {
            params_f.allUnits = 1;
            return 1;
        }
        params_f.unit = valueOf_f(value, size);
        if (params_f.unit >= ethInstanceCount || ethInstanceExists(params_f.unit) == 0) {
            ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_SUCH, params_f.unit);
            return 0;
        }
        return 1;
    case PARAM_COUNTERS:
        params_f.allGroups = given ? 0 : 1;
        params_f.counterGroup = given ? valueOf_f(value, size) : 1;
        return 1;
    case PARAM_SPEED:
        if (ethInstanceCount == 0) {
            ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_INSTANCES);
            return 0;
        }
        params_f.speedParam = given ? valueOf_f(value, size) : 0;
        return 1;
    case PARAM_MAXBANDWIDTH:
        if (given)
            params_f.maxBandwidth = valueOf_f(value, size);
        return 1;
    case PARAM_LINKUP:
        if (given)
            params_f.linkUpParam = valueOf_f(value, size);
        return 1;
    default:
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL, INTERNAL_PARAM);
        return 0;
    }
}

int32_t ethCmdCreateParamCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t)
{
    const uint8_t index = param->id;
    if (index < PARAM_COUNT && params_f.seen[index] != 0) {
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE, keywordOf_f(param));
        return 0;
    }
    if (index < PARAM_COUNT)
        params_f.seen[index] = 1;
    const bool given = present != 0 && value != nullptr;
    if (index == PARAM_ETH) {
        if (!given) {
            params_f.allUnits = 1;
            return 1;
        }
        params_f.unit = valueOf_f(value, size);
        if (ethInstanceExists(params_f.unit) != 0) {
            char text[32];
            utlSprint(text, "Ethernet instance %u", params_f.unit);
            ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS, text);
            return 0;
        }
        return 1;
    }
    if (index == PARAM_OVER) {
        const uint32_t length = given ? (size < ETH_OVER_TEXT ? size : ETH_OVER_TEXT) : 0;
        if (length != 0)
            std::memcpy(params_f.overInterface, value, length);
        params_f.overInterface[length] = '\0';
        return 1;
    }
    ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL, INTERNAL_CREATE_PARAM);
    return 0;
}

bool ethCmdOfficer_f(cmdContextT *context) { return userSecurityOfficerCheck(context) != 0; }

int32_t ethCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    if (!ethCmdOfficer_f(context))
        return 0;
    if (params_f.seen[PARAM_COUNTERS] != 0) {
        for (uint32_t unit = 0; unit < ethInstanceCount && unit < ETH_UNIT_LIMIT; ++unit) {
            ethInstanceT *eth = ethInstanceGet(unit);
            if (eth == nullptr || (params_f.allUnits == 0 && unit != params_f.unit))
                continue;
            if (eth->ops.countersReset != nullptr)
                eth->ops.countersReset(eth);
            const uint32_t group = params_f.counterGroup;
            if (group == 1 || group == 2)
                ethIfCountersSnapshot(eth);
            if (group == 1 || group == 3)
                ethDot3CountersSnapshot(eth);
            if (group == 1 || group == 4)
                ethCollisionsSnapshot(eth);
            if (group == 1 || group == 5)
                ethDiagCountersSnapshot(eth);
        }
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS);
        return 1;
    }
    if (params_f.allUnits != 0 || params_f.seen[PARAM_ETH] == 0) {
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_UNIT_REQUIRED);
        return 0;
    }
    ethDriverControl(params_f.unit, 1);
    ethCmdMsg_f(context, UTL_MSG_SEVERITY_INFO, MSG_RESET);
    return 1;
}

int32_t ethCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (!ethCmdOfficer_f(context))
        return 0;
    const bool bandwidth = params_f.seen[PARAM_MAXBANDWIDTH] != 0;
    if (bandwidth && !ethModule_g.shapingAvailable) {
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_UNAVAILABLE, "MAXBANDWIDTH");
        return 0;
    }
    if (params_f.allUnits != 0 || params_f.seen[PARAM_ETH] == 0) {
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_UNIT_REQUIRED);
        return 0;
    }
    ethInstanceT *eth = ethInstanceGet(params_f.unit);
    if (eth == nullptr)
        return 0;
    if (bandwidth) {
        ethShapeRateSet(eth, params_f.maxBandwidth);
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS);
        return 1;
    }
    const bool speed = params_f.seen[PARAM_SPEED] != 0;
    const bool linkUp = params_f.seen[PARAM_LINKUP] != 0;
    if (!speed && !linkUp) {
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, "SPEED");
        return 0;
    }
    if (linkUp && eth->linkTest != 0) {
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_UNAVAILABLE, "Link Up timeout");
        return 0;
    }
    if (speed && ethSpeedModeSet(eth, params_f.speedParam) == 0) {
        ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_SPEED_UNAVAILABLE);
        return 0;
    }
    if (linkUp)
        eth->linkUpTimeout = params_f.linkUpParam;
    ethCmdMsg_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS);
    return 1;
}

int32_t ethCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    if (!ethCmdOfficer_f(context))
        return 0;
    ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_CREATED, params_f.unit, params_f.overInterface);
    return 0;
}

int32_t ethCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    if (!ethCmdOfficer_f(context))
        return 0;
    ethCmdMsg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_DESTROYED, params_f.unit);
    return 0;
}

}  // namespace

const utlCmdRecordT ethResetRecord_g{"RESET ETH", resetParams_f, ethCmdParamsInit, ethCmdParamCheck, ethCmdReset,
                                     nullptr};
const utlCmdRecordT ethSetRecord_g{"SET ETH", setParams_f, ethCmdParamsInit, ethCmdParamCheck, ethCmdSet, nullptr};
const utlCmdRecordT ethCreateRecord_g{"CREATE ETH", createParams_f, ethCmdParamsInit, ethCmdCreateParamCheck,
                                      ethCmdCreate, nullptr};
const utlCmdRecordT ethDestroyRecord_g{"DESTROY ETH", destroyParams_f, ethCmdParamsInit, ethCmdParamCheck,
                                       ethCmdDestroy, nullptr};

void ethCmdMessagesInstall()
{
    utlMsgModuleTableSet(ETH_MODULE_ID, utlMsgTableT(MESSAGES.data(), MESSAGES.size()));
}

uint32_t ethSpeedModeSet(ethInstanceT *eth, uint32_t mode)
{
    if (eth->ops.setSpeed != nullptr)
        return eth->ops.setSpeed(eth, mode);
    return mode == eth->speedMode ? 1 : 0;
}

void ethShapeRateSet(ethInstanceT *eth, uint32_t kbps)
{
    if (kbps == 0) {
        eth->shapeOn = 0;
        eth->shapeRate = 0;
        eth->shapeBudget = 0;
        return;
    }
    eth->shapeRate = kbps <= 128 ? 1600 : kbps * 125 / 10;
    eth->shapeBudget = eth->shapeRate;
    eth->shapeOn = 1;
}

void ethConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, ETH_MODULE_ID);
    for (uint32_t unit = 0; unit < ethInstanceCount && unit < ETH_UNIT_LIMIT; ++unit) {
        const ethInstanceT *eth = ethInstanceGet(unit);
        if (eth == nullptr)
            continue;
        const uint8_t defaultMode = eth->ops.setSpeed != nullptr ? ETH_SPEED_AUTO : eth->speedMode;
        const bool speed = eth->speedMode != defaultMode && eth->speedMode <= ETH_SPEED_1000_FULL;
        const bool linkUp = eth->linkUpTimeout != 60 && eth->linkTest == 0;
        if (speed || linkUp) {
            utlPrint(out, "set eth=%u", unit);
            if (speed)
                utlPrint(out, " speed=%s", SPEED_NAMES[eth->speedMode]);
            if (linkUp && eth->linkUpTimeout == ETH_LINK_TIMEOUT_INFINITE)
                utlPrint(out, " linkup=infinity");
            else if (linkUp)
                utlPrint(out, " linkup=%u", eth->linkUpTimeout);
            utlPrint(out, "\r\n");
        }
        if (ethModule_g.shapingAvailable && eth->shapeOn == 1)
            utlPrint(out, "set eth=%u maxbandwidth=%u\r\n", unit, eth->shapeRate * 2 / 25);
    }
}
