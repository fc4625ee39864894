// The GUI commands' parameter block: cleared for every line, and filled as
// the parser finds each parameter.
#include <algorithm>
#include <cstring>

#include "gui.h"
#include "guicmd.h"
#include "mono.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

static_assert(sizeof(guiCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

// The block of a context without a work buffer; commands run one at a time.
guiCmdParamsT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void textKeep_f(char *to, uint32_t room, const void *value, uint32_t size)
{
    const uint32_t kept = value != nullptr ? std::min(size, room - 1) : 0;
    if (kept != 0)
        std::memcpy(to, value, kept);
    to[kept] = '\0';
}

}  // namespace

guiCmdParamsT *guiCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

bool guiCmdGiven(const guiCmdParamsT *params, uint32_t number) { return params->slots[number].present != 0; }

bool guiCmdValued(const guiCmdParamsT *params, uint32_t number) { return params->slots[number].valueGiven != 0; }

int32_t guiCmdParamsClear(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(guiCmdParams(context), 0, sizeof(guiCmdParamsT));
    context->module = GUI_MODULE_ID;
    return 1;
}

int32_t guiCmdParamCollect(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    guiCmdParamsT *params = guiCmdParams(context);
    const uint32_t number = param->id;
    // Numbers 9 to 11 belong to no GUI parameter.
    if (number >= GUI_PARAM_SLOTS || (number >= 9 && number <= 11)) {
        utlCmdParamError(context, GUI_CMD_MSG_INTERNAL);
        return 0;
    }
    guiCmdSlotT &slot = params->slots[number];
    if (!utlCmdParamOnce(context, param, &slot.present))
        return 0;
    const bool valued = present != 0;
    switch (number) {
    case GUI_PARAM_DEBUG:
        if (valued)
            slot.value = word_f(value, size);
        break;
    case GUI_PARAM_VARIABLE:
        if (valued)
            textKeep_f(params->variableName, sizeof params->variableName, value, size);
        break;
    case GUI_PARAM_PAGE:
        if (valued)
            textKeep_f(params->pageName, sizeof params->pageName, value, size);
        break;
    case GUI_PARAM_VALUE:
        if (valued)
            textKeep_f(params->value, sizeof params->value, value, size);
        break;
    default:
        break;
    }
    slot.valueGiven = valued ? 1 : 0;
    // GUI, its unnamed companion (2) and VALUE choose no display or action.
    if (number != GUI_PARAM_GUI && number != 2 && number != GUI_PARAM_VALUE)
        params->count++;
    return 1;
}
