// SHOW CONFIG [DYNAMIC[=module]]: the boot configuration display, or the
// running configuration as command lines, of every module or of one.
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "shell_cmd_config.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_UNUSED = 20;
// Common messages.
constexpr uint32_t MSG_LOCAL_COMMAND = 102;
// DYNAMIC without a value: every module.
constexpr uint32_t MODULE_ALL = 0;

constexpr char TEXT_END[] = "\r\n";

// The modules DYNAMIC may name: keyword (with its shortest abbreviation)
// and module id.
const utlKeywordT moduleKeywords_f[] = {
    {"\002IP", EXACT, 0, 5},          {"\004TEST", EXACT, 0, 18},       {"\003TCP", EXACT, 0, 22},
    {"\003ETHERNET", EXACT, 0, 23},   {"\002FLASH", EXACT, 0, 31},      {"\003TELNET", EXACT, 0, 33},
    {"\003SYSTEM", EXACT, 0, 34},     {"\002TTY", EXACT, 0, 36},        {"\004BOOTP", EXACT, 0, 39},
    {"\003NTP", EXACT, 0, 40},        {"\003ASYN", EXACT, 0, 43},       {"\002USER", EXACT, 0, 45},
    {"\003LOAD", EXACT, 0, 48},       {"\004INSTALL", EXACT, 0, 49},    {"\004OSPF", EXACT, 0, 50},
    {"\003RADIUS", EXACT, 0, 51},     {"\003TRG", EXACT, 0, 53},        {"\004TRIGGER", EXACT, 0, 53},
    {"\002SCRIPT", EXACT, 0, 54},     {"\002FILE", EXACT, 0, 56},       {"\003LOG", EXACT, 0, 57},
    {"\004PING", EXACT, 0, 58},       {"\002SNMP", EXACT, 0, 59},       {"\003SYNCC", EXACT, 0, 63},
    {"\003CTI", EXACT, 0, 65},        {"\004IPV6", EXACT, 0, 66},       {"\005HOSTMIB", EXACT, 0, 69},
    {"\004DHCP", EXACT, 0, 70},       {"\003INTERFACE", EXACT, 0, 71},  {"\003ENCO", EXACT, 0, 73},
    {"\003SSH", EXACT, 0, 75},        {"\004RSVP", EXACT, 0, 76},       {"\004MAIL", EXACT, 0, 78},
    {"\004FINGER", EXACT, 0, 83},     {"\004HTTP", EXACT, 0, 84},       {"\002RMON", EXACT, 0, 86},
    {"\003SWITCH", EXACT, 0, 87},     {"\004VRRP", EXACT, 0, 88},       {"\004VLAN", EXACT, 0, 89},
    {"\003PCI", EXACT, 0, 90},        {"\004GARP", EXACT, 0, 91},       {"\003STP", EXACT, 0, 92},
    {"\003GUI", EXACT, 0, 93},        {"\003PKI", EXACT, 0, 95},        {"\004LDAP", EXACT, 0, 96},
    {"\003PIM", EXACT, 0, 97},        {"\003DVMRP", EXACT, 0, 98},      {"\003QOS", EXACT, 0, 99},
    {"\005CLASSIFIER", EXACT, 0, 100}, {"\003BGP", EXACT, 0, 103},      {"\004PIM6", EXACT, 0, 105},
    {"\003SSL", EXACT, 0, 108},       {"\004TACPLUS", EXACT, 0, 111},   {"\004SKEY", EXACT, 0, 112},
    {"\003SWMX", EXACT, 0, 116},      {"\005DHCP6", EXACT, 0, 117},     {"\005PORTAUTH", EXACT, 0, 118},
    {"\003STACK", EXACT, 0, 120},     {"\004LACP", EXACT, 0, 122},      {"\003MSTP", EXACT, 0, 124},
    {"\004ZOLT", EXACT, 0, 136},      {nullptr, 0, 0, 0},
};

enum : uint8_t { ID_CONFIG, ID_DYNAMIC, ID_COUNT };

const utlCmdParamT params_f[] = {
    {"\003CONFIG", EXACT, 0, TYPE_UNUSED, ID_CONFIG, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\003DYNAMIC", EXACT, 0, TYPE_KEYWORD, ID_DYNAMIC, 0, moduleKeywords_f, 0, 0,
     "The running configuration, of every module or of the one named", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The command's parameter block: what was seen, the module DYNAMIC named
// and the pass counters of the complete configuration.
struct showStateT {
    uint8_t seen[ID_COUNT];
    uint32_t module;
    uint8_t passCounters[SHELL_CONFIG_PASS_COUNTERS];
};

showStateT state_f;

showStateT *stateGet_f(cmdContextT *context)
{
    static_assert(sizeof(showStateT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MODULE_ID_SYSTEM;
    std::memset(stateGet_f(context), 0, sizeof(showStateT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    showStateT *state = stateGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &state->seen[param->id]))
        return 0;
    // DYNAMIC alone arrives without a value present: every module.
    if (param->id == ID_DYNAMIC && present != 0 && value != nullptr && size == sizeof(uint32_t))
        std::memcpy(&state->module, value, sizeof(uint32_t));
    return 1;
}

// DYNAMIC=module: that module's writer alone, with pass 0 and no markers.
int32_t moduleWrite_f(cmdContextT *context, uint32_t module)
{
    const moduleConfigWriterT writer = shellConfigWriterGet(module);
    if (writer == nullptr)
        return 0;
    writer(stkApiIsEnabled() ? SHELL_CONFIG_STACK_HANDLE : context->handle, SHELL_CONFIG_PASS_ALONE);
    return 1;
}

}  // namespace

int32_t shellConfigShowCmd(cmdContextT *context, const utlCmdRecordT *)
{
    showStateT *state = stateGet_f(context);
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (state->seen[ID_DYNAMIC] == 0) {
        shellConfigBootShow(context->handle);
        utlPrint(context->handle, TEXT_END);
        return 1;
    }
    // The output is this unit's own: a line addressed to stack hosts is refused.
    if (stkApiIsEnabled() && context->cmdHostNumListLen != 0) {
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, MSG_LOCAL_COMMAND));
        return 0;
    }
    if (state->module != MODULE_ALL)
        return moduleWrite_f(context, state->module);
    shellConfigDynamicWrite(context->handle, shellConfigPassCountersT(state->passCounters));
    return 1;
}

const utlCmdRecordT shellConfigShowRecord_g{"SHOW CONFIG", params_f, begin_f, store_f, shellConfigShowCmd, nullptr};
