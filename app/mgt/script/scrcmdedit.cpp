// ADD SCRIPT, SET SCRIPT and DELETE SCRIPT: each loads the script without
// expansion, changes its lines, shows a short script and saves it. The
// record the command loaded or made is freed whichever way it ends.
#include <algorithm>

#include "cmd.h"
#include "scrint.h"
#include "shim_file.h"

namespace {

const utlCmdParamT addParams_f[] = {
    scrParamScript(),
    scrParamText(),
    scrParamLine(),
    SCR_PARAM_END,
};

const utlCmdParamT setParams_f[] = {
    scrParamScript(),
    scrParamLine(),
    scrParamText(),
    scrParamNumber("\001AFTER", SCR_PARAM_AFTER, "Move the line to after this line"),
    scrParamNumber("\001BEFORE", SCR_PARAM_BEFORE, "Move the line to before this line"),
    SCR_PARAM_END,
};

const utlCmdParamT deleteParams_f[] = {
    scrParamScript(),
    scrParamLine(),
    SCR_PARAM_END,
};

bool seen_f(const scrParamsT *params, uint8_t id)
{
    return params->seen[id] != 0;
}

// Saves the script; when that fails, why: a name the device keeps for
// itself as CREATE CONFIG reports it (message 294 of the file system),
// every other failure as message 257. TRUE when saved.
bool save_f(const cmdContextT *context, const scrScriptT *script)
{
    const int32_t status = scrScriptSave(script);
    if (status == FILE_RESERVED_NAME)
        fileMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_RESERVED);
    else if (status != FILE_OK)
        scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_WRITE_FAILED, script->name);
    return status == FILE_OK;
}

// Shows a short script, then saves it.
int32_t showAndSave_f(cmdContextT *context, scrScriptT *script)
{
    if (script->lines.size() < SCR_DISPLAY_LIMIT)
        scrContentsShow(context->handle, script);
    const bool saved = save_f(context, script);
    scrScriptFree(script);
    return saved ? 1 : 0;
}

// The loaded script, or nullptr after message 256.
scrScriptT *loaded_f(cmdContextT *context, const scrParamsT *params)
{
    scrScriptT *script = scrScriptLoad(params->name, nullptr, 0);
    if (script == nullptr)
        scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_NOT_FOUND);
    return script;
}

int32_t add_f(cmdContextT *context, void *)
{
    scrParamsT *params = scrParamsGet(context);
    if (!scrCmdNameCheck(context, params))
        return 0;
    scrScriptT *script = scrScriptLoad(params->name, nullptr, 0);
    if (script == nullptr)
        script = scrScriptCreate(params->name);
    if (params->given[SCR_PARAM_TEXT] != 0) {
        uint32_t position = static_cast<uint32_t>(script->lines.size() + 1);
        if (seen_f(params, SCR_PARAM_LINE) && params->value[SCR_PARAM_LINE] < position)
            position = params->value[SCR_PARAM_LINE];
        scrLineInsert(script, params->text, position);
    }
    return showAndSave_f(context, script);
}

// LINE moves to the position AFTER or BEFORE names (AFTER wins); a LINE
// that names no line leaves the script as it is.
void lineMove_f(scrScriptT *script, const scrParamsT *params)
{
    const uint32_t line = params->value[SCR_PARAM_LINE];
    if (line < 1 || line > script->lines.size())
        return;
    const std::string text = script->lines[line - 1];
    scrLineDelete(script, line);
    uint32_t position = 0;
    if (seen_f(params, SCR_PARAM_AFTER)) {
        const uint32_t after = params->value[SCR_PARAM_AFTER];
        position = after <= line ? after + 1 : after;
    } else {
        const uint32_t before = params->value[SCR_PARAM_BEFORE];
        position = line < before ? before - 1 : before;
    }
    position = std::min(position, static_cast<uint32_t>(script->lines.size() + 1));
    scrLineInsert(script, text.c_str(), position);
}

int32_t set_f(cmdContextT *context, void *)
{
    scrParamsT *params = scrParamsGet(context);
    if (!scrCmdNameCheck(context, params))
        return 0;
    if (!seen_f(params, SCR_PARAM_LINE)) {
        scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_LINE_REQUIRED);
        return 0;
    }
    scrScriptT *script = loaded_f(context, params);
    if (script == nullptr)
        return 0;
    if (seen_f(params, SCR_PARAM_AFTER) || seen_f(params, SCR_PARAM_BEFORE)) {
        lineMove_f(script, params);
    } else if (params->given[SCR_PARAM_TEXT] == 0) {
        scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_TEXT_REQUIRED);
        scrScriptFree(script);
        return 0;
    } else {
        // Replaces the line; one past the last appends, further on nothing changes.
        const uint32_t line = params->value[SCR_PARAM_LINE];
        scrLineDelete(script, line);
        scrLineInsert(script, params->text, line);
    }
    return showAndSave_f(context, script);
}

int32_t delete_f(cmdContextT *context, void *)
{
    scrParamsT *params = scrParamsGet(context);
    if (!scrCmdNameCheck(context, params))
        return 0;
    if (!seen_f(params, SCR_PARAM_LINE)) {
        if (scrFileOpsGet()->remove(params->name) != 0) {
            scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_NOT_FOUND);
            return 0;
        }
        scrMsg(context->handle, UTL_MSG_SEVERITY_INFO, SCR_MSG_DELETED, params->name);
        return 1;
    }
    scrScriptT *script = loaded_f(context, params);
    if (script == nullptr)
        return 0;
    const uint32_t line = params->value[SCR_PARAM_LINE];
    int32_t result = 0;
    if (scrLineDelete(script, line) == 0) {
        scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_LINE_NOT_DELETED, line, params->name);
    } else if (save_f(context, script)) {
        if (script->lines.size() < SCR_DISPLAY_LIMIT)
            scrContentsShow(context->handle, script);
        else
            scrMsg(context->handle, UTL_MSG_SEVERITY_INFO, SCR_MSG_LINE_DELETED, line, params->name);
        result = 1;
    }
    scrScriptFree(script);
    return result;
}

}  // namespace

const utlCmdRecordT scrAddRecord_g{"ADD SCRIPT", addParams_f, scrParamsBegin, scrParamStore,
                                   scrSecurityExecute<add_f>, nullptr};
const utlCmdRecordT scrSetRecord_g{"SET SCRIPT", setParams_f, scrParamsBegin, scrParamStore,
                                   scrSecurityExecute<set_f>, nullptr};
const utlCmdRecordT scrDeleteRecord_g{"DELETE SCRIPT", deleteParams_f, scrParamsBegin, scrParamStore,
                                      scrSecurityExecute<delete_f>, nullptr};
