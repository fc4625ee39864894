// The Asyn commands' parameters: the keyword tables, the parameter tables
// of the three command families, and the start and parameter callbacks that
// fill the command's parameter block.
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "portcmd_cmd.h"
#include "tty.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_CUSTOM = 10;
constexpr uint8_t TYPE_DECIMAL_OR_KEYWORD = 13;
constexpr uint8_t TYPE_HEX_OR_KEYWORD = 15;
constexpr uint8_t TYPE_IP_OR_KEYWORD = 16;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint8_t TYPE_STRING_OR_KEYWORD = 22;
constexpr uint32_t REQUIRED = UTL_CMD_PARAM_VALUE_REQUIRED;
constexpr uint32_t RANGE = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED;

constexpr uint32_t HISTORY_MAX = 99;
constexpr uint32_t MTU_MIN = 40;
constexpr uint32_t MTU_MAX = 1500;
constexpr uint32_t TIMEOUT_MIN = 1;
constexpr uint32_t TIMEOUT_MAX = 65535;
constexpr uint32_t IDLE_MIN = 10;
constexpr uint32_t IDLE_MAX = 0xFFFFFFFE;
constexpr uint32_t PAGE_ON = 22;
constexpr uint32_t SELECT_ALL = ASYN_PORT_ALL;
constexpr uint32_t VALUE_SHOWN = 20;
// The parser's common messages for a value that is neither OFF nor a
// number, too low, too high.
constexpr uint32_t MSG_KEYWORD_OR_DECIMAL = 33;
constexpr uint32_t MSG_TOO_LOW = 16;
constexpr uint32_t MSG_TOO_HIGH = 17;
constexpr uint32_t TEXT_MAX = ASYN_TEXT_SIZE - 1;

constexpr utlKeywordT END{nullptr, 0, 0, 0};

// ALL for the port commands; NONE (or OFF) for the manager port, which
// the commands keep in the same place.
const utlKeywordT portKeywords_f[] = {{"\001ALL", EXACT, 0, SELECT_ALL}, END};
const utlKeywordT managerPortKeywords_f[] = {{"\001NONE", EXACT, 0, SELECT_ALL},
                                             {"\002OFF", EXACT, 0, SELECT_ALL},
                                             END};
const utlKeywordT onOffKeywords_f[] = {{"\002ON", EXACT, 0, 1},
                                       {"\001YES", EXACT, 0, 1},
                                       {"\001TRUE", EXACT, 0, 1},
                                       {"\002OFF", EXACT, 0, 0},
                                       {"\001NO", EXACT, 0, 0},
                                       {"\001FALSE", EXACT, 0, 0},
                                       END};
const utlKeywordT pageKeywords_f[] = {{"\002ON", EXACT, 0, PAGE_ON},
                                      {"\001YES", EXACT, 0, PAGE_ON},
                                      {"\001TRUE", EXACT, 0, PAGE_ON},
                                      {"\002OFF", EXACT, 0, 0},
                                      {"\001NO", EXACT, 0, 0},
                                      {"\001FALSE", EXACT, 0, 0},
                                      END};
const utlKeywordT attentionKeywords_f[] = {{"\001NONE", EXACT, 0, ASYN_ATTENTION_NONE},
                                           {"\001BREAK", EXACT, 0, ASYN_ATTENTION_BREAK},
                                           {"\002^A", EXACT, 0, 0x101},
                                           {"\002^B", EXACT, 0, 0x102},
                                           {"\002^C", EXACT, 0, 0x103},
                                           {"\002^D", EXACT, 0, 0x104},
                                           {"\002^E", EXACT, 0, 0x105},
                                           {"\002^F", EXACT, 0, 0x106},
                                           {"\002^G", EXACT, 0, 0x107},
                                           {"\002^H", EXACT, 0, 0x108},
                                           {"\002^I", EXACT, 0, 0x109},
                                           {"\002^J", EXACT, 0, 0x10A},
                                           {"\002^K", EXACT, 0, 0x10B},
                                           {"\002^L", EXACT, 0, 0x10C},
                                           {"\002^M", EXACT, 0, 0x10D},
                                           {"\002^N", EXACT, 0, 0x10E},
                                           {"\002^O", EXACT, 0, 0x10F},
                                           {"\002^P", EXACT, 0, 0x110},
                                           {"\002^Q", EXACT, 0, 0x111},
                                           {"\002^R", EXACT, 0, 0x112},
                                           {"\002^S", EXACT, 0, 0x113},
                                           {"\002^T", EXACT, 0, 0x114},
                                           {"\002^U", EXACT, 0, 0x115},
                                           {"\002^V", EXACT, 0, 0x116},
                                           {"\002^W", EXACT, 0, 0x117},
                                           {"\002^X", EXACT, 0, 0x118},
                                           {"\002^Y", EXACT, 0, 0x119},
                                           {"\002^Z", EXACT, 0, 0x11A},
                                           {"\002^[", EXACT, 0, 0x11B},
                                           END};
const utlKeywordT cdKeywords_f[] = {{"\001CONNECT", EXACT, 0, ASYN_CD_CONNECT},
                                    {"\001IGNORE", EXACT, 0, ASYN_CD_IGNORE},
                                    {"\001ONLINE", EXACT, 0, ASYN_CD_ONLINE},
                                    END};
const utlKeywordT dtrKeywords_f[] = {{"\002ON", EXACT, 0, ASYN_DTR_ON},
                                     {"\002OFF", EXACT, 0, ASYN_DTR_OFF},
                                     {"\001CONNECT", EXACT, 0, ASYN_DTR_CONNECT},
                                     END};
const utlKeywordT countersKeywords_f[] = {{"\001INTERFACE", EXACT, 0, ASYN_COUNTERS_INTERFACE},
                                          {"\001RS232", EXACT, 0, ASYN_COUNTERS_RS232},
                                          {"\001DIAGNOSTIC", EXACT, 0, ASYN_COUNTERS_DIAGNOSTIC},
                                          END};
const utlKeywordT dataBitsKeywords_f[] = {{"\0015", EXACT, 0, 0},
                                          {"\0016", EXACT, 0, 1},
                                          {"\0017", EXACT, 0, 2},
                                          {"\0018", EXACT, 0, 3},
                                          END};
const utlKeywordT flowKeywords_f[] = {{"\001NONE", EXACT, 0, ASYN_FLOW_NONE},
                                      {"\001CHARACTER", EXACT, 0, ASYN_FLOW_CHARACTER},
                                      {"\001HARDWARE", EXACT, 0, ASYN_FLOW_HARDWARE},
                                      END};
const utlKeywordT parityKeywords_f[] = {{"\001NONE", EXACT, 0, 1},  {"\001ODD", EXACT, 0, 2},
                                        {"\001EVEN", EXACT, 0, 3},  {"\001MARK", EXACT, 0, 4},
                                        {"\001SPACE", EXACT, 0, 5}, END};
const utlKeywordT promptKeywords_f[] = {{"\001DEFAULT", EXACT, 0, ASYN_PROMPT_DEFAULT},
                                        {"\002OFF", EXACT, 0, ASYN_PROMPT_OFF},
                                        {"\001NONE", EXACT, 0, ASYN_PROMPT_OFF},
                                        END};
const utlKeywordT serviceKeywords_f[] = {{"\001NONE", EXACT, 0, 0}, END};
const utlKeywordT speedKeywords_f[] = {{"\001AUTO", EXACT, 0, 0},
                                       {"\0049600", EXACT, 0, 12},
                                       {"\00514400", EXACT, 0, 13},
                                       {"\00514.4K", EXACT, 0, 13},
                                       {"\00519200", EXACT, 0, 14},
                                       {"\00519.2K", EXACT, 0, 14},
                                       {"\00528800", EXACT, 0, 15},
                                       {"\00528.8K", EXACT, 0, 15},
                                       {"\00538400", EXACT, 0, 16},
                                       {"\00538.4K", EXACT, 0, 16},
                                       {"\00557600", EXACT, 0, 17},
                                       {"\00557.6K", EXACT, 0, 17},
                                       {"\006115200", EXACT, 0, 18},
                                       {"\006115.2K", EXACT, 0, 18},
                                       {"\006512000", EXACT, 0, 19},
                                       {"\004512K", EXACT, 0, 19},
                                       END};
const utlKeywordT stopKeywords_f[] = {{"\0011", EXACT, 0, 1}, {"\0012", EXACT, 0, 2}, END};
const utlKeywordT typeKeywords_f[] = {{"\001DUMB", EXACT, 0, 0}, {"\001VT100", EXACT, 0, 1}, END};
const utlKeywordT offNoneKeywords_f[] = {{"\002OFF", EXACT, 0, 0}, {"\001NONE", EXACT, 0, 0}, END};
const utlKeywordT enableKeywords_f[] = {{"\001NONE", EXACT, 0, ASYN_ENABLE_MODE_NONE},
                                        {"\001BREAK", EXACT, 0, ASYN_ENABLE_MODE_BREAK},
                                        END};
const utlKeywordT shellKeywords_f[] = {{"\002ON", EXACT, 0, 1}, {"\002OFF", EXACT, 0, 0}, END};

// IDLETIMEOUT: OFF or 0 switch it off, else seconds in 10..4294967294.
int32_t idleParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item)
{
    uint32_t value = ASYN_IDLE_TIMEOUT_OFF;
    if (!utlCmdTokenMatches(&item->value, "\002OFF", EXACT)) {
        if (utlCmdNumberGet(&item->value, &value) == 0) {
            utlCmdParamError(context, MSG_KEYWORD_OR_DECIMAL, utlCmdParamName(param),
                             item->value.strPt, item->value.length, VALUE_SHOWN);
            return 0;
        }
        if (value == 0) {
            value = ASYN_IDLE_TIMEOUT_OFF;
        } else if (value < param->min) {
            utlCmdParamError(context, MSG_TOO_LOW, utlCmdParamName(param), param->min);
            return 0;
        } else if (value > param->max) {
            utlCmdParamError(context, MSG_TOO_HIGH, utlCmdParamName(param), param->max);
            return 0;
        }
    }
    return record->store(context, param, 1, &value, sizeof value, item->op);
}

constexpr utlCmdParamT PARAM_END{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

// ASYN: a port number, or ALL; for the manager commands a number or NONE.
constexpr utlCmdParamT asynParam_f{"\003ASYN", EXACT, 0, TYPE_DECIMAL_OR_KEYWORD,
                                   ASYN_PARAM_ASYN, 0, portKeywords_f, 0, 0,
                                   "The asyn port number", "n|ALL"};
constexpr utlCmdParamT managerAsynParam_f{"\003ASYN", EXACT, 0, TYPE_DECIMAL_OR_KEYWORD,
                                          ASYN_PARAM_ASYN, 0, managerPortKeywords_f, 0, 0,
                                          "The manager asyn port number", "n|NONE"};

}  // namespace

const utlCmdParamT asynSetParams_g[] = {
    asynParam_f,
    {"\002ATTENTION", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_ATTENTION, REQUIRED, attentionKeywords_f,
     0, 0, "The attention signal: NONE, BREAK or a control character", nullptr},
    {"\002CDCONTROL", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_CDCONTROL, REQUIRED, cdKeywords_f, 0, 0,
     "What carrier detect controls", nullptr},
    {"\002DATABITS", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_DATABITS, REQUIRED, dataBitsKeywords_f, 0,
     0, "Data bits per character", nullptr},
    {"\003DEFAULTSERV", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_DEFAULTSERV, REQUIRED, onOffKeywords_f,
     0, 0, "Connect to the service at once", nullptr},
    {"\002DTRCONTROL", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_DTRCONTROL, REQUIRED, dtrKeywords_f, 0, 0,
     "How DTR is driven", nullptr},
    {"\001ECHO", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_ECHO, REQUIRED, onOffKeywords_f, 0, 0,
     "Echo typed characters", nullptr},
    {"\001FLOW", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_FLOW, REQUIRED, flowKeywords_f, 0, 0,
     "Flow control in both directions", nullptr},
    {"\001HISTORY", EXACT, 0, TYPE_DECIMAL, ASYN_PARAM_HISTORY, RANGE, 0, 0, HISTORY_MAX,
     "Number of commands kept in the history", nullptr},
    {"\003IPXNETWORK", EXACT, 0, TYPE_HEX_OR_KEYWORD, ASYN_PARAM_IPXNETWORK, REQUIRED,
     offNoneKeywords_f, 0, 0, "The IPX network number", nullptr},
    {"\001IPADDRESS", EXACT, 0, TYPE_IP_OR_KEYWORD, ASYN_PARAM_IPADDRESS, REQUIRED,
     offNoneKeywords_f, 0, 0, "The IP address handed to the port's session", nullptr},
    {"\003MAXOQLEN", EXACT, 0, TYPE_DECIMAL, ASYN_PARAM_MAXOQLEN, REQUIRED, 0, 0, 0,
     "Output buffers queued at most, 0 unrestricted", nullptr},
    {"\002MTU", EXACT, 0, TYPE_DECIMAL, ASYN_PARAM_MTU, RANGE, 0, MTU_MIN, MTU_MAX,
     "The MTU of the port", nullptr},
    {"\002NAME", EXACT, 0, TYPE_STRING, ASYN_PARAM_NAME, REQUIRED, 0, 0, 0, "The port's name",
     nullptr},
    {"\003PAGE", EXACT, 0, TYPE_DECIMAL_OR_KEYWORD, ASYN_PARAM_PAGE, REQUIRED, pageKeywords_f, 0, 0,
     "Lines a page of output holds, or paging on or off", "0-99|ON|OFF"},
    {"\003PARITY", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_PARITY, REQUIRED, parityKeywords_f, 0, 0,
     "The parity", nullptr},
    {"\002PROMPT", EXACT, 0, TYPE_STRING_OR_KEYWORD, ASYN_PARAM_PROMPT, REQUIRED, promptKeywords_f,
     0, 0, "The prompt text, DEFAULT, or OFF", nullptr},
    {"\003SECURE", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_SECURE, REQUIRED, onOffKeywords_f, 0, 0,
     "Secure mode of the port's session", nullptr},
    {"\003SERVICE", EXACT, 0, TYPE_STRING_OR_KEYWORD, ASYN_PARAM_SERVICE, REQUIRED,
     serviceKeywords_f, 0, 0, "The port's service, or NONE", nullptr},
    {"\002SPEED", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_SPEED, REQUIRED, speedKeywords_f, 0, 0,
     "The line speed, or AUTO", nullptr},
    {"\002STOPBITS", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_STOPBITS, REQUIRED, stopKeywords_f, 0, 0,
     "Stop bits per character", nullptr},
    {"\002TYPE", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_TYPE, REQUIRED, typeKeywords_f, 0, 0,
     "The terminal type", nullptr},
    {"\003INFLOW", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_INFLOW, REQUIRED, flowKeywords_f, 0, 0,
     "Flow control of received data", nullptr},
    {"\004OUTFLOW", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_OUTFLOW, REQUIRED, flowKeywords_f, 0, 0,
     "Flow control of transmitted data", nullptr},
    {"\003LOGIN", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_LOGIN, REQUIRED, onOffKeywords_f, 0, 0,
     "Whether the port asks for a login", nullptr},
    {"\002ENABLE", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_ENABLE, REQUIRED, enableKeywords_f, 0, 0,
     "How a disabled port is enabled again", nullptr},
    {"\003TIMEOUT", EXACT, 0, TYPE_DECIMAL, ASYN_PARAM_TIMEOUT, RANGE, 0, TIMEOUT_MIN, TIMEOUT_MAX,
     "The enable timeout", nullptr},
    {"\004IDLETIMEOUT", EXACT, 0, TYPE_CUSTOM, ASYN_PARAM_IDLETIMEOUT, REQUIRED, idleParse_f,
     IDLE_MIN, IDLE_MAX, "Seconds the port's session may stay idle, or OFF", "10-4294967294|OFF"},
    {"\002SHELLSERVER", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_SHELLSERVER, REQUIRED, shellKeywords_f,
     0, 0, "Whether the port's shell receives its input", nullptr},
    PARAM_END,
};

const utlCmdParamT asynCmdParams_g[] = {
    asynParam_f,
    {"\003COUNTERS", EXACT, 0, TYPE_KEYWORD, ASYN_PARAM_COUNTERS, 0, countersKeywords_f, 0, 0,
     "The counters: INTERFACE, RS232 or DIAGNOSTIC; all when none is named", nullptr},
    {"\001HISTORY", EXACT, 0, TYPE_UNUSED, ASYN_PARAM_HISTORY, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "The command history", nullptr},
    {"\001SUMMARY", EXACT, 0, TYPE_UNUSED, ASYN_PARAM_SUMMARY, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "One line per port", nullptr},
    PARAM_END,
};

const utlCmdParamT asynManagerParams_g[] = {
    {"\003MANAGER", EXACT, 0, TYPE_UNUSED, ASYN_PARAM_MANAGER, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "The semi-permanent manager port", nullptr},
    managerAsynParam_f,
    PARAM_END,
};

namespace {

asynCmdBlockT block_f;
// A held security command keeps a copy of the value area the block lives in.
static_assert(sizeof(asynCmdBlockT) <= MONO_APP_BUFFER_USER_SIZE);

// Copies a text parameter of at most 15 characters; a longer one gets
// message 271 naming the parameter.
bool textStore_f(const cmdContextT *context, char *field, const void *value, uint32_t size,
                 const char *what)
{
    if (size > TEXT_MAX) {
        asynCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_TOO_LONG, what);
        return false;
    }
    std::memset(field, 0, ASYN_TEXT_SIZE);
    if (size > 0)
        std::memcpy(field, value, size);
    return true;
}

uint32_t wordOf_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size == sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

// A keyword of a string-or-keyword parameter comes in the pointer with size 0.
uint32_t keywordOf_f(const void *value)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

// Files one value; false when it was refused (already reported).
bool valueStore_f(const cmdContextT *context, asynCmdBlockT *block, uint32_t id, const void *value,
                  uint32_t size)
{
    const uint32_t word = wordOf_f(value, size);
    switch (id) {
    case ASYN_PARAM_ASYN:
        block->port = word;
        block->portGiven = 1;
        break;
    case ASYN_PARAM_ATTENTION: block->attention = word; break;
    case ASYN_PARAM_CDCONTROL: block->cdControl = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_COUNTERS: block->counters = static_cast<uint16_t>(word); break;
    case ASYN_PARAM_DATABITS: block->dataBits = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_DTRCONTROL: block->dtrControl = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_ECHO: block->echo = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_FLOW: block->flow = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_INFLOW: block->inFlow = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_OUTFLOW: block->outFlow = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_HISTORY: block->history = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_PAGE: block->page = word; break;
    case ASYN_PARAM_PARITY: block->parity = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_SPEED: block->speed = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_STOPBITS: block->stopBits = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_TYPE: block->terminalType = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_IPADDRESS: block->ipAddress = word; break;
    case ASYN_PARAM_IPXNETWORK: block->ipxNetwork = word; break;
    case ASYN_PARAM_SECURE: block->secure = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_MTU: block->mtu = word; break;
    case ASYN_PARAM_MAXOQLEN: block->txQueueLimit = word; break;
    case ASYN_PARAM_DEFAULTSERV: block->defaultService = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_LOGIN: block->login = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_ENABLE: block->enableMode = static_cast<uint8_t>(word); break;
    case ASYN_PARAM_TIMEOUT: block->enableTimeout = word; break;
    case ASYN_PARAM_IDLETIMEOUT: block->idleTimeout = word; break;
    case ASYN_PARAM_SHELLSERVER: block->shellServer = word; break;
    // The name and a prompt text are saved between double quotes.
    case ASYN_PARAM_NAME:
        return utlCmdParamQuotable(context, value, size) && textStore_f(context, block->name, value, size, "name");
    case ASYN_PARAM_SERVICE: return textStore_f(context, block->service, value, size, "service");
    case ASYN_PARAM_PROMPT:
        if (size == 0) {
            // A keyword's mode, or an empty quoted text: the default prompt.
            const uint32_t mode = keywordOf_f(value);
            block->promptMode =
                mode <= ASYN_PROMPT_OFF ? static_cast<uint8_t>(mode) : ASYN_PROMPT_DEFAULT;
            std::memset(block->prompt, 0, sizeof block->prompt);
            return true;
        }
        if (!utlCmdParamQuotable(context, value, size))
            return false;
        block->promptMode = ASYN_PROMPT_TEXT;
        return textStore_f(context, block->prompt, value, size, "prompt");
    default: break;
    }
    return true;
}

// The defaults of a fresh block.
void blockDefaults_f(asynCmdBlockT *block)
{
    block->attention = ASYN_ATTENTION_BREAK;
    block->dataBits = 3;
    block->flow = ASYN_FLOW_CHARACTER;
    block->history = 30;
    block->page = PAGE_ON;
    block->parity = 1;
    block->stopBits = 1;
    block->terminalType = 1;
    block->secure = 1;
    block->login = 1;
    block->enableMode = ASYN_ENABLE_MODE_BREAK;
    block->counters = ASYN_COUNTERS_ALL;
    block->mtu = MTU_MAX;
    block->enableTimeout = 60;
    block->idleTimeout = ASYN_IDLE_TIMEOUT_OFF;
    block->shellServer = 1;
}

}  // namespace

asynCmdBlockT *asynCmdBlockGet(cmdContextT *context) { return cmdValuesOf(context, &block_f); }

int32_t asynCmdBegin(cmdContextT *context, const utlCmdRecordT *record)
{
    // Parse errors are the Asyn module's, and SET MANAGER ASYN is taken as a
    // security command by its module.
    context->module = ASYN_MODULE_ID;
    asynCmdBlockT *block = asynCmdBlockGet(context);
    std::memset(block, 0, sizeof *block);
    blockDefaults_f(block);
    for (const utlCmdParamT *param = record->params; param != nullptr && param->keyword != nullptr;
         ++param)
        block->accepted |= asynParamBit(param->id);
    return 1;
}

int32_t asynCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                     const void *value, uint32_t size, uint32_t)
{
    asynCmdBlockT *block = asynCmdBlockGet(context);
    if (param->id >= ASYN_PARAM_COUNT || (block->accepted & asynParamBit(param->id)) == 0) {
        utlCmdParamError(context, ASYN_MSG_COMMON_INTERNAL);
        return 0;
    }
    if (!utlCmdParamOnce(context, param, &block->seen[param->id]))
        return 0;
    block->given |= asynParamBit(param->id);
    // A parameter without a value (ASYN alone, COUNTERS alone) keeps the
    // block's default.
    if (present == 0)
        return 1;
    return valueStore_f(context, block, param->id, value, size) ? 1 : 0;
}

bool asynCmdPrivileged(const cmdContextT *context)
{
    return (context->privilege & UTL_CMD_LEVEL_MASK) != 0;
}

bool asynCmdIssuerPort(uint32_t handle, uint32_t *port)
{
    uint32_t context = 0;
    uint16_t kind = 0;
    if (ttySessionOwnerGet(handle, &context, &kind, nullptr) == 0 || kind != TTY_KIND_ASYN)
        return false;
    *port = context;
    return true;
}

bool asynCmdOwnPort(uint32_t handle, uint32_t port)
{
    uint32_t context = 0;
    uint16_t kind = 0;
    uint32_t owner = 0;
    if (ttySessionOwnerGet(handle, &context, &kind, &owner) == 0)
        return false;
    return kind == TTY_KIND_ASYN && context == port && owner == ASYN_OWNER_TERMINAL_SERVER;
}

uint32_t asynCmdPortTty(uint32_t port) { return ttyFindByAsynPort(port); }
