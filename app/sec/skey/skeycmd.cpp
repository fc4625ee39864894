// The SET SKEY and SHOW SKEY records: their parameters, the parameter block
// and its store, and SET SKEY itself.
#include <cstring>

#include "skeyint.h"
#include "utlcmd.h"
#include "utlparam.h"

namespace {

using namespace utlCmdRow;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr const char *SET_SYNTAX_f = "\r\n     SET SKEY [METHOD={SKEY|OTP}] [ENCRYPTION={MD4|MD5}]";

constexpr utlKeywordT METHODS_f[] = {
    {"\004SKEY", EXACT, 0, SKEY_METHOD_SKEY},
    {"\003OTP", EXACT, 0, SKEY_METHOD_OTP},
    END_K,
};
constexpr utlKeywordT ENCRYPTIONS_f[] = {
    {"\003MD4", EXACT, 0, SKEY_ENCRYPTION_MD4},
    {"\003MD5", EXACT, 0, SKEY_ENCRYPTION_MD5},
    END_K,
};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}

// The command's own keyword, which the record's parameters start with.
constexpr utlCmdParamT SKEY_P_f = param_f("\004SKEY", T_FLAG, SKEY_P_SKEY, NO_VALUE, {}, 0, 0, "S/KEY");

constexpr utlCmdParamT SET_PARAMS_f[] = {
    SKEY_P_f,
    param_f("\003METHOD", T_KEYWORD, SKEY_P_METHOD, REQUIRED, METHODS_f, 0, 0,
            "The calculation method SHOW SKEY names: SKEY or OTP"),
    param_f("\003ENCRYPTION", T_KEYWORD, SKEY_P_ENCRYPTION, REQUIRED, ENCRYPTIONS_f, 0, 0,
            "The hash of the passwords SHOW SKEY lists: MD4 or MD5"),
    END_P,
};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {
    SKEY_P_f,
    param_f("\003SEQUENCE", T_DECIMAL, SKEY_P_SEQUENCE, REQUIRED | RANGE, {}, 1, SKEY_SEQUENCE_MAX,
            "The sequence number of the last password listed"),
    param_f("\004SEED", T_STRING, SKEY_P_SEED, REQUIRED | RANGE, {}, 1, SKEY_SEED_LENGTH_MAX,
            "The seed, up to 16 letters and digits"),
    param_f("\003NUMBER", T_DECIMAL, SKEY_P_NUMBER, REQUIRED | RANGE, {}, 1, SKEY_NUMBER_MAX,
            "How many passwords to list"),
    END_P,
};

skeyCmdParamsT own_f{};

}  // namespace

const utlCmdRecordT skeySetRecord_g = {"SET SKEY", SET_PARAMS_f, skeyCmdParamsInit, skeyCmdParamStore, skeyCmdSet,
                                       nullptr};
const utlCmdRecordT skeyShowRecord_g = {"SHOW SKEY", SHOW_PARAMS_f, skeyCmdParamsInit, skeyCmdParamStore,
                                        skeyCmdShow, nullptr};

skeyCmdParamsT *skeyCmdParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

int32_t skeyCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    skeyCmdParamsT *block = skeyCmdParams(context);
    *block = skeyCmdParamsT{};
    block->number = 1;
    context->module = SKEY_MODULE_ID;
    return 1;
}

int32_t skeyCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    skeyCmdParamsT *block = skeyCmdParams(context);
    const uint32_t number = param->id;
    if (number >= SKEY_P_COUNT || !utlCmdParamOnce(context, param, &block->given[number]))
        return 0;
    if (present == 0 || value == nullptr)
        return 1;
    if (number == SKEY_P_SEED) {
        const uint32_t length = size > SKEY_SEED_LENGTH_MAX ? SKEY_SEED_LENGTH_MAX : size;
        std::memcpy(block->seed, value, length);
        block->seed[length] = '\0';
        return 1;
    }
    if (size < sizeof(uint32_t))
        return 1;
    uint32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    switch (number) {
    case SKEY_P_SEQUENCE:
        block->sequence = word;
        break;
    case SKEY_P_NUMBER:
        block->number = word;
        break;
    case SKEY_P_METHOD:
        block->method = word;
        break;
    case SKEY_P_ENCRYPTION:
        block->encryption = word;
        break;
    default:
        break;
    }
    return 1;
}

int32_t skeyCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const skeyCmdParamsT *block = skeyCmdParams(context);
    const bool method = block->given[SKEY_P_METHOD] != 0;
    const bool encryption = block->given[SKEY_P_ENCRYPTION] != 0;
    if (!method && !encryption) {
        skeyMsg(context->handle, SKEY_MSG_SYNTAX, SET_SYNTAX_f);
        return 0;
    }
    if (method)
        skeyMethod_g = block->method == SKEY_METHOD_OTP ? SKEY_METHOD_OTP : SKEY_METHOD_SKEY;
    if (encryption)
        skeyEncryption_g = block->encryption == SKEY_ENCRYPTION_MD5 ? SKEY_ENCRYPTION_MD5 : SKEY_ENCRYPTION_MD4;
    skeyMsg(context->handle, SKEY_MSG_SUCCESS);
    return 1;
}
