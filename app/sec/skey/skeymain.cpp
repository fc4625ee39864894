// The S/KEY module's settings, initialiser and configuration lines.
#include "skeyint.h"
#include "utllayout.h"
#include "utlprint.h"

uint8_t skeyMethod_g = SKEY_METHOD_SKEY;
uint8_t skeyEncryption_g = SKEY_ENCRYPTION_MD4;
skeyRequestT skeyRequest_g{};

const char *skeyMethodName(uint32_t method)
{
    return method == SKEY_METHOD_OTP ? "OTP" : "SKEY";
}

const char *skeyEncryptionName(uint32_t encryption)
{
    return encryption == SKEY_ENCRYPTION_MD5 ? "MD5" : "MD4";
}

void skeyInit()
{
    skeyMethod_g = SKEY_METHOD_SKEY;
    skeyEncryption_g = SKEY_ENCRYPTION_MD4;
    skeyRequest_g = skeyRequestT{};
    skeyMessagesInstall();
}

void skeyConfigOutput(uint16_t handle)
{
    printConfigHeaderModule(handle, SKEY_MODULE_ID);
    if (skeyMethod_g != SKEY_METHOD_OTP && skeyEncryption_g != SKEY_ENCRYPTION_MD5)
        return;
    utlPrint(handle, "%z", "SET SKEY");
    if (skeyMethod_g == SKEY_METHOD_OTP)
        utlPrint(handle, " method=%z", skeyMethodName(SKEY_METHOD_OTP));
    if (skeyEncryption_g == SKEY_ENCRYPTION_MD5)
        utlPrint(handle, " encryption=%z", skeyEncryptionName(SKEY_ENCRYPTION_MD5));
    utlPrintString(handle, "\r\n");
}
