// The damping commands: CREATE, SET and DESTROY BGP DAMPING PARAMETERSET,
// ENABLE, DISABLE and RESET BGP DAMPING [PARAMETERSET={n|ALL}] and PURGE
// BGP DAMPING; their store callback and PARAMETERSET's value parser.
#include <cstring>

#include "bgpcmd.h"
#include "bgpdamp.h"
#include "cmd.h"
#include "ipgcmd.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlparamint.h"
#include "utlsprint.h"

namespace {

constexpr utlKeywordT all_f[] = {{"\003ALL", 1, 0, BGP_DAMP_SET_ALL}, {nullptr, 0, 0, 0}};

int32_t info_f(const cmdContextT *context, uint32_t number, const char *text)
{
    bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, number, text);
    return 1;
}

// "parameter set n" as the enabled and disabled messages name one set.
struct setNameT {
    char text[24];
};
setNameT setName_f(uint32_t index)
{
    setNameT name{};
    utlSnprint(name.text, sizeof name.text, "parameter set %u", index);
    return name;
}

bool required_f(const cmdContextT *context)
{
    if (bgpCmdSeen(BGP_CMD_P_PARAMETERSET))
        return true;
    bgpCmdError(context, BGP_CMSG_REQUIRED, "PARAMETERSET");
    return false;
}

// One named set that must exist.
bool exists_f(const cmdContextT *context, uint32_t index)
{
    if (bgpDampParamSetExists(index, context->handle) != 0)
        return true;
    bgpCmdError(context, BGP_MSG_DAMP_SET_MISSING);
    return false;
}

bool isAll_f(uint32_t index) { return index == BGP_DAMP_SET_ALL; }

// A description goes into the saved configuration between quotes: no quote,
// and no "?", which SET reads as "keep the description".
bool descriptionGood_f(const cmdContextT *context)
{
    if (bgpCmdDescriptionCharsCheck(bgpCmdParams_g.dampDescription) != 0)
        return true;
    bgpCmdError(context, BGP_MSG_INVALID_CHARS, "DESCRIPTION");
    return false;
}

}  // namespace

int32_t bgpCmdParamSetParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    const utlTokenT &text = item->value;
    uint32_t value = 0;
    if (text.length != 0 && utlCmdKeywordMatch(&text, all_f) != nullptr) {
        value = BGP_DAMP_SET_ALL;
    } else if (text.length == 0 || utlCmdNumberGet(&text, &value) == 0) {
        return bgpCmdError(context, BGP_CMSG_NOT_NUMBER, "PARAMETERSET", text.strPt, text.length, 20u);
    } else if (value < param->min) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_LOW, utlCmdParamName(param), param->min);
        return 0;
    } else if (value > param->max) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_HIGH, utlCmdParamName(param), param->max);
        return 0;
    }
    return utlParamStore(context, record, param, 1, &value, sizeof value, item->op);
}

int32_t bgpCmdDampStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t)
{
    if (bgpCmdParamFirstSeen(context, param) == 0)
        return 0;
    bgpCmdParamsT &p = bgpCmdParams_g;
    const uint32_t word = present != 0 ? ipgCmdValueWord(value, size) : 0;
    switch (param->id) {
    case BGP_CMD_P_PARAMETERSET: p.dampSet = word; break;
    case BGP_CMD_P_SUPPRESSION: p.dampSuppression = word; break;
    case BGP_CMD_P_REUSE: p.dampReuse = word; break;
    case BGP_CMD_P_HALFLIFE: p.dampHalfLife = word; break;
    case BGP_CMD_P_MAXHOLD: p.dampMaxHold = word; break;
    case BGP_CMD_P_DESCRIPTION:
        if (present != 0 && size != 0)
            ipgCmdValueText(p.dampDescription, BGP_DAMP_DESCRIPTION_BYTES - 1, value, size);
        break;
    default: break;
    }
    return 1;
}

int32_t bgpCmdDampCreate(cmdContextT *context, const utlCmdRecordT *)
{
    if (!required_f(context) || !descriptionGood_f(context))
        return 0;
    const bgpCmdParamsT &p = bgpCmdParams_g;
    const auto given = [](uint8_t id, uint32_t value, uint32_t standard) {
        return bgpCmdSeen(id) ? value : standard;
    };
    if (bgpDampCreateParamSet(context->handle, p.dampSet, p.dampDescription,
                              given(BGP_CMD_P_SUPPRESSION, p.dampSuppression, BGP_DAMP_SUPPRESSION_DEFAULT),
                              given(BGP_CMD_P_REUSE, p.dampReuse, BGP_DAMP_REUSE_DEFAULT),
                              given(BGP_CMD_P_HALFLIFE, p.dampHalfLife, BGP_DAMP_HALF_LIFE_DEFAULT),
                              given(BGP_CMD_P_MAXHOLD, p.dampMaxHold, BGP_DAMP_MAX_HOLD_DEFAULT)) == 0)
        return 0;
    return bgpCmdSuccess(context);
}

int32_t bgpCmdDampSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (!required_f(context) || !descriptionGood_f(context))
        return 0;
    const bgpCmdParamsT &p = bgpCmdParams_g;
    // What was not given is kept: "?" for the description, 0 for a number.
    const char *description = bgpCmdSeen(BGP_CMD_P_DESCRIPTION) ? p.dampDescription : "?";
    const auto given = [](uint8_t id, uint32_t value) { return bgpCmdSeen(id) ? value : 0u; };
    if (bgpDampModifyParamSet(context->handle, p.dampSet, description,
                              given(BGP_CMD_P_SUPPRESSION, p.dampSuppression), given(BGP_CMD_P_REUSE, p.dampReuse),
                              given(BGP_CMD_P_HALFLIFE, p.dampHalfLife),
                              given(BGP_CMD_P_MAXHOLD, p.dampMaxHold)) == 0)
        return 0;
    return bgpCmdSuccess(context);
}

int32_t bgpCmdDampDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    if (!required_f(context))
        return 0;
    if (bgpDampDestroyParamSet(context->handle, bgpCmdParams_g.dampSet) == 0)
        return 0;
    return bgpCmdSuccess(context);
}

int32_t bgpCmdDampEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t index = bgpCmdParams_g.dampSet;
    if (!bgpCmdSeen(BGP_CMD_P_PARAMETERSET)) {
        if (bgpDampIsEnabled() != 0)
            return bgpCmdError(context, BGP_MSG_DAMP_ALREADY_ENABLED);
        if (bgpDampEnable(context->handle) == 0)
            return bgpCmdError(context, BGP_CMSG_INTERNAL_ERROR);
        return info_f(context, BGP_CMSG_ENABLED, "DAMPING");
    }
    if (isAll_f(index)) {
        if (bgpDampIsEnabled() == 0) {
            if (bgpDampEnable(context->handle) == 0)
                return 0;
            return info_f(context, BGP_CMSG_ENABLED, "DAMPING");
        }
        for (uint32_t i = 0; i <= BGP_DAMP_SET_MAX; ++i) {
            if (bgpDampParamSetGet(i) == nullptr || bgpDampParamSetEnabled(i) != 0)
                continue;
            if (bgpDampEnableOne(i, context->handle) == 0)
                return bgpCmdError(context, BGP_MSG_DAMP_SET_ENABLE_ERROR, i);
        }
        return info_f(context, BGP_CMSG_ENABLED, "DAMPING");
    }
    if (!exists_f(context, index))
        return 0;
    if (bgpDampParamSetEnabled(index) != 0)
        return bgpCmdError(context, BGP_MSG_DAMP_SET_ALREADY_ENABLED, index);
    if (bgpDampEnableOne(index, context->handle) == 0)
        return bgpCmdError(context, BGP_MSG_DAMP_SET_ENABLE_ERROR, index);
    return info_f(context, BGP_CMSG_ENABLED, setName_f(index).text);
}

int32_t bgpCmdDampDisable(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t index = bgpCmdParams_g.dampSet;
    if (!bgpCmdSeen(BGP_CMD_P_PARAMETERSET) || isAll_f(index)) {
        if (bgpDampIsEnabled() == 0)
            return bgpCmdError(context, BGP_MSG_DAMP_ALREADY_DISABLED);
        if (bgpDampDisable(context->handle) == 0)
            return 0;
        return info_f(context, BGP_CMSG_DISABLED, "DAMPING");
    }
    if (!exists_f(context, index))
        return 0;
    if (bgpDampParamSetEnabled(index) == 0)
        return bgpCmdError(context, BGP_MSG_DAMP_SET_ALREADY_DISABLED, index);
    if (bgpDampDisableOne(index, context->handle) == 0)
        return bgpCmdError(context, BGP_MSG_DAMP_SET_DISABLE_ERROR, index);
    return info_f(context, BGP_CMSG_DISABLED, setName_f(index).text);
}

int32_t bgpCmdDampReset(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t index = bgpCmdParams_g.dampSet;
    if (!bgpCmdSeen(BGP_CMD_P_PARAMETERSET) || isAll_f(index)) {
        if (bgpDampIsEnabled() == 0)
            return bgpCmdError(context, BGP_MSG_DAMP_MUST_ENABLE);
        if (bgpDampReset(context->handle) == 0)
            return 0;
        return bgpCmdSuccess(context);
    }
    if (!exists_f(context, index))
        return 0;
    if (bgpDampParamSetEnabled(index) == 0)
        return bgpCmdError(context, BGP_MSG_DAMP_SET_NOT_ENABLED, index);
    if (bgpDampResetOne(index, context->handle) == 0)
        return bgpCmdError(context, BGP_MSG_DAMP_SET_RESET_ERROR, index);
    bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, BGP_MSG_DAMP_SET_RESET, index);
    return 1;
}

int32_t bgpCmdDampPurge(cmdContextT *context, const utlCmdRecordT *)
{
    if (bgpDampPurge(context->handle) == 0)
        return 0;
    return bgpCmdSuccess(context);
}
