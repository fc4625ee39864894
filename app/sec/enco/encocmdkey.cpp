// The actions of CREATE and DESTROY ENCO: a key from a value, from random
// bytes (an RSA key generated), from an RSA public key text file, and a key
// destroyed. The key store prints what became of the key.
#include "encocmd.h"
#include "encomsg.h"
#include "scr.h"
#include "user.h"
#include "utl_memory.h"

namespace {

// RSA moduli are whole 32-bit words.
constexpr uint32_t RSA_LENGTH_STEP_f = 32;

bool seen_f(const encoCmdParamsT *params, uint8_t id) { return params->seen[id] != 0; }

int32_t failed_f(const cmdContextT *context, uint32_t message)
{
    encoMsgError(context->handle, message);
    return 0;
}

encoKeyArgsT args_f(const encoCmdParamsT *params)
{
    encoKeyArgsT args{};
    args.keyId = params->keyId;
    args.type = params->type;
    args.length = params->length;
    args.description = seen_f(params, ENCO_P_DESCRIPTION) ? params->description : nullptr;
    args.moduleGiven = seen_f(params, ENCO_P_MODULE) ? 1 : 0;
    args.module = params->module;
    args.addressGiven = seen_f(params, ENCO_P_IPADDRESS) ? 1 : 0;
    args.family = params->family;
    args.ipv4 = params->ipv4;
    for (uint32_t index = 0; index < sizeof args.ipv6; ++index)
        args.ipv6[index] = params->ipv6[index];
    return args;
}

int32_t fromValue_f(const cmdContextT *context, const encoCmdParamsT *params)
{
    if (params->type == ENCO_KEY_TYPE_RSA_PRIVATE || seen_f(params, ENCO_P_LENGTH) || seen_f(params, ENCO_P_FILE))
        return failed_f(context, ENCO_MSG_EXCLUSIVE);
    encoKeyArgsT args = args_f(params);
    args.value = params->value;
    args.valueLength = params->valueLength;
    encoKeyCreate(context->handle, &args);
    return 1;
}

int32_t fromRandom_f(const cmdContextT *context, const encoCmdParamsT *params)
{
    const bool length = seen_f(params, ENCO_P_LENGTH);
    if (seen_f(params, ENCO_P_FILE))
        return failed_f(context, ENCO_MSG_EXCLUSIVE);
    if (params->type == ENCO_KEY_TYPE_RSA_PRIVATE) {
        if (!length)
            return failed_f(context, ENCO_MSG_MISSING);
        if (params->length < RSA_LENGTH_STEP_f || params->length % RSA_LENGTH_STEP_f != 0)
            return failed_f(context, ENCO_MSG_KEY_BAD_LENGTH);
    }
    if (length && params->type == ENCO_KEY_TYPE_GENERAL && params->length > ENCO_KEY_GENERAL_MAX)
        return failed_f(context, ENCO_MSG_KEY_BAD_LENGTH);
    // Without LENGTH the block's default length stands.
    const encoKeyArgsT args = args_f(params);
    encoKeyCreateRandom(context->handle, &args);
    return 1;
}

int32_t fromFile_f(const cmdContextT *context, const encoCmdParamsT *params)
{
    if (params->type != ENCO_KEY_TYPE_RSA_PRIVATE)
        return failed_f(context, ENCO_MSG_RSA_ONLY_TEXT);
    encoKeyArgsT args = args_f(params);
    args.type = ENCO_KEY_TYPE_RSA_PRIVATE;
    args.fileName = params->file;
    args.format = seen_f(params, ENCO_P_FORMAT) ? params->format : ENCO_KEY_FORMAT_HEX;
    encoKeyTextTransfer(context->handle, &args);
    return 1;
}

int32_t createFrom_f(cmdContextT *context, const encoCmdParamsT *params)
{
    if (!seen_f(params, ENCO_P_KEY))
        return failed_f(context, ENCO_MSG_MISSING);
    if (scrBootConfigActive_g != 0)
        return failed_f(context, ENCO_MSG_AT_STARTUP);
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (seen_f(params, ENCO_P_VALUE))
        return fromValue_f(context, params);
    if (seen_f(params, ENCO_P_RANDOM) || seen_f(params, ENCO_P_LENGTH))
        return fromRandom_f(context, params);
    if (params->given[ENCO_P_FILE] != 0)
        return fromFile_f(context, params);
    return failed_f(context, ENCO_MSG_MISSING);
}

int32_t create_f(cmdContextT *context, void *)
{
    encoCmdParamsT *params = encoCmdParams(context);
    const int32_t answer = createFrom_f(context, params);
    // A VALUE's text leaves the command's value area whatever came of the
    // line: the area goes back to the pool.
    UtlMemWipe(params->value, sizeof params->value);
    return answer;
}

int32_t destroy_f(cmdContextT *context, void *)
{
    const encoCmdParamsT *params = encoCmdParams(context);
    if (!seen_f(params, ENCO_P_KEY))
        return failed_f(context, ENCO_MSG_MISSING);
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    // The engine holds no keys of its own: only the flash has one to destroy.
    if (params->location == ENCO_LOCATION_FLASH)
        encoKeyDestroy(context->handle, params->keyId);
    return 1;
}

}  // namespace

int32_t encoCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, create_f);
}

int32_t encoCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, destroy_f);
}
