// SHOW PHY and SET PHY: the MII registers of a switch port's PHY (PORT) or
// of a CPU Ethernet port's PHY (ETH), read one or all, and written under a
// mask (MASK, or a field given by OFFSET and LENGTH) with an optional PHY
// reset after the write.
#include <cstring>

#include "cmd.h"
#include "eth.h"
#include "swicmd.h"
#include "swiportop.h"
#include "tmcmd.h"
#include "tmcomp.h"
#include "utlprint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_HEX = 1;

// Parameter ids: the entries of the workspace.
enum : uint8_t {
    P_PHY = 0,
    P_PORT = 1,
    P_ETH = 2,
    P_REGISTER = 3,
    P_VALUE = 4,
    P_MASK = 5,
    P_OFFSET = 6,
    P_LENGTH = 7,
    P_RESET = 8,
    P_COUNT = 9,
};

struct tmPhyEntryT {
    uint32_t value;
    uint8_t seen;
    uint8_t valueGiven;
};

// The command's parameter area: one entry per parameter id.
struct tmPhyParamsT {
    tmPhyEntryT entries[P_COUNT];
};

tmPhyParamsT own_f{};

tmPhyParamsT *paramsOf(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

constexpr uint32_t msgTwice_f = 0;
constexpr uint32_t msgExclusive_f = 46;
constexpr uint32_t msgRequired_f = 59;
constexpr uint32_t msgMaskWithField_f = 287;
constexpr uint32_t msgFieldHalf_f = 288;
constexpr uint32_t msgInconsistent_f = 289;
constexpr uint32_t msgFieldTooWide_f = 290;
constexpr uint32_t msgAccessFailed_f = 291;
constexpr uint32_t msgBadPort_f = 292;
constexpr uint32_t msgBadEth_f = 293;

constexpr uint32_t registerCount_f = 32;
constexpr uint32_t registerBits_f = 16;
constexpr uint32_t fullMask_f = 0xFFFF;
// Register 0's reset bit.
constexpr uint32_t controlRegister_f = 0;
constexpr uint32_t resetBit_f = 0x8000;
// A register in the list: its number in 2 characters, its value in 4 digits.
constexpr uint32_t registerWidth_f = 2;
constexpr uint32_t valueDigits_f = 4;
// A line of the register list ends after every eighth register.
constexpr uint32_t perLineMask_f = 7;

// Where the registers are: a switch port or a CPU Ethernet instance.
struct tmPhyTargetT {
    bool port;
    uint32_t number;  // the absolute port number or the instance
};

int32_t phyBegin(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(paramsOf(context), 0, sizeof(tmPhyParamsT));
    return 1;
}

uint32_t wordOf(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof(word))
        std::memcpy(&word, value, sizeof(word));
    return word;
}

const char *keywordOf(const utlCmdParamT *param) { return utlCmdKeywordText(param->keyword); }

int32_t phyParam(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                 const void *value, uint32_t size, uint32_t)
{
    if (param->id >= P_COUNT)
        return 0;
    tmPhyEntryT &entry = paramsOf(context)->entries[param->id];
    if (entry.seen != 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgTwice_f, keywordOf(param));
        return 0;
    }
    entry.seen = 1;
    if (param->id == P_PHY || param->id == P_RESET)
        return 1;
    uint32_t word = wordOf(value, size);
    if (param->id == P_PORT) {
        // The port list check reports a port this unit does not have.
        if (switchCmdProcessPortNumList(context, &word, 1, 0, nullptr) == 0)
            return 0;
        word = switchPortGetAbsPortNum(word);
    }
    entry.value = word;
    entry.valueGiven = present != 0 ? 1 : 0;
    return 1;
}

bool given(const tmPhyParamsT *params, uint32_t id) { return params->entries[id].seen != 0; }
uint32_t valueOf(const tmPhyParamsT *params, uint32_t id) { return params->entries[id].value; }

// The target of PORT or ETH, after its checks: false after the message.
bool targetGet(cmdContextT *context, const tmPhyParamsT *params, tmPhyTargetT *target)
{
    if (given(params, P_PORT)) {
        const uint32_t port = valueOf(params, P_PORT);
        if (port == SWITCH_PORT_NONE) {
            tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgBadPort_f);
            return false;
        }
        *target = {true, port};
        return true;
    }
    const uint32_t instance = valueOf(params, P_ETH);
    if (ethInstanceExists(instance) == 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgBadEth_f);
        return false;
    }
    *target = {false, instance};
    return true;
}

bool registerRead(const tmPhyTargetT &target, uint32_t reg, uint32_t *value)
{
    return (target.port ? switchPortPhyRead(target.number, reg, value)
                        : ethPhyRead(target.number, reg, value)) != 0;
}

bool registerWrite(const tmPhyTargetT &target, uint32_t reg, uint32_t value, uint32_t mask)
{
    return (target.port ? switchPortPhyWrite(target.number, reg, value, mask)
                        : ethPhyWrite(target.number, reg, value, mask)) != 0;
}

int32_t phyShow(cmdContextT *context, const utlCmdRecordT *)
{
    const tmPhyParamsT *params = paramsOf(context);
    if (!given(params, P_PORT) && !given(params, P_ETH)) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgRequired_f, "PORT or ETH");
        return 0;
    }
    tmPhyTargetT target = {};
    if (!targetGet(context, params, &target))
        return 0;
    const bool single = given(params, P_REGISTER);
    const uint32_t first = single ? valueOf(params, P_REGISTER) : 0;
    const uint32_t last = single ? first : registerCount_f - 1;
    for (uint32_t reg = first; reg <= last; ++reg) {
        uint32_t value = 0;
        if (!registerRead(target, reg, &value)) {
            tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgAccessFailed_f);
            return 0;
        }
        utlPrint(context->handle, "%U:%x", reg, registerWidth_f, value & fullMask_f, valueDigits_f);
        const bool lineEnd = single || (reg & perLineMask_f) == perLineMask_f;
        utlPrint(context->handle, "%s", lineEnd ? "\r\n" : "  ");
    }
    return 1;
}

// The write's value and mask from VALUE and MASK, or from VALUE, OFFSET and
// LENGTH: false after the message.
bool writeFieldGet(cmdContextT *context, const tmPhyParamsT *params, uint32_t *value,
                   uint32_t *mask)
{
    const bool offset = given(params, P_OFFSET);
    const bool length = given(params, P_LENGTH);
    if (given(params, P_MASK) && (offset || length)) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgMaskWithField_f);
        return false;
    }
    if (offset != length) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgFieldHalf_f);
        return false;
    }
    *mask = given(params, P_MASK) ? valueOf(params, P_MASK) & fullMask_f : fullMask_f;
    *value = valueOf(params, P_VALUE) & fullMask_f;
    if (offset) {
        const uint32_t shift = valueOf(params, P_OFFSET);
        const uint32_t width = valueOf(params, P_LENGTH);
        if (shift + width > registerBits_f) {
            tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgFieldTooWide_f);
            return false;
        }
        *mask = (1u << (shift + width)) - (1u << shift);
        // Shifted whole: a value wider than its field keeps the bits that
        // would pass bit 15, so that the check below refuses it rather than
        // writing the value cut short.
        *value = valueOf(params, P_VALUE) << shift;
    }
    if ((*value & ~*mask) != 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgInconsistent_f);
        return false;
    }
    return true;
}

int32_t phySet(cmdContextT *context, const utlCmdRecordT *)
{
    const tmPhyParamsT *params = paramsOf(context);
    const char *missing = nullptr;
    if (!given(params, P_PORT) && !given(params, P_ETH))
        missing = "PORT or ETH";
    else if (!given(params, P_REGISTER))
        missing = "REGISTER";
    else if (!given(params, P_VALUE))
        missing = "VALUE";
    if (missing != nullptr) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgRequired_f, missing);
        return 0;
    }
    if (given(params, P_PORT) && given(params, P_ETH)) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgExclusive_f, "PORT and ETH");
        return 0;
    }
    tmPhyTargetT target = {};
    if (!targetGet(context, params, &target))
        return 0;
    uint32_t value = 0;
    uint32_t mask = 0;
    if (!writeFieldGet(context, params, &value, &mask))
        return 0;
    bool written = registerWrite(target, valueOf(params, P_REGISTER), value, mask);
    if (written && given(params, P_RESET))
        written = registerWrite(target, controlRegister_f, resetBit_f, resetBit_f);
    if (!written) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgAccessFailed_f);
        return 0;
    }
    return 1;
}

constexpr utlCmdParamT number(const char *keyword, uint8_t type, uint8_t id, uint32_t min,
                              uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, RANGE | REQUIRED, 0, min, max, help, nullptr};
}

constexpr utlCmdParamT PORT_P =
    number("\002PORT", T_DECIMAL, P_PORT, 1, 65535, "The switch port whose PHY is accessed");
constexpr utlCmdParamT ETH_P =
    number("\003ETH", T_DECIMAL, P_ETH, 0, 9, "The Ethernet instance whose PHY is accessed");
constexpr utlCmdParamT REGISTER_P =
    number("\003REGISTER", T_DECIMAL, P_REGISTER, 0, 31, "The PHY register");

// The walk hands the command's own keyword to the record first.
constexpr uint32_t keywordOnly_f = NO_VALUE | UTL_CMD_PARAM_NO_HELP;
constexpr utlCmdParamT PHY_P = {"\003PHY", EXACT, 0, T_FLAG, P_PHY, keywordOnly_f, 0, 0, 0,
                                nullptr,   nullptr};

constexpr utlCmdParamT showParams_f[] = {
    PHY_P,
    PORT_P,
    ETH_P,
    REGISTER_P,
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

constexpr utlCmdParamT setParams_f[] = {
    PHY_P,
    PORT_P,
    ETH_P,
    REGISTER_P,
    number("\003VALUE", T_HEX, P_VALUE, 0, 0xFFFF, "The value to write"),
    number("\004MASK", T_HEX, P_MASK, 0, 0xFFFF, "The bits to write"),
    number("\001OFFSET", T_DECIMAL, P_OFFSET, 0, 15, "The lowest bit of the field to write"),
    number("\001LENGTH", T_DECIMAL, P_LENGTH, 1, 16, "The width of the field to write"),
    {"\003RESET", EXACT, 0, T_FLAG, P_RESET, NO_VALUE, 0, 0, 0, "Reset the PHY after the write",
     nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

const utlCmdRecordT tmPhyShowRecord_g = {"SHOW PHY", showParams_f, phyBegin, phyParam, phyShow,
                                         nullptr};
const utlCmdRecordT tmPhySetRecord_g = {"SET PHY", setParams_f, phyBegin, phyParam, phySet,
                                        nullptr};
