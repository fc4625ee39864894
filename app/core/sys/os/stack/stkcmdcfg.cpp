// Module 120's configuration lines. The password is written as the key
// text of the stored-secret encoder, never as typed; SET STACK reads both.
#include <cstring>

#include "stkcmd.h"
#include "stkint.h"
#include "sysmod.h"
#include "user_hexkey.h"
#include "utllayout.h"
#include "utlprint.h"

void stkCmdConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    const stkMainT &m = stkMain_g;
    printConfigHeaderModule(out, STK_MODULE_ID);
    if (m.stackId != STK_STACK_ID_DEFAULT || m.authType != STK_AUTH_NONE) {
        utlPrint(out, "set stack");
        if (m.stackId != STK_STACK_ID_DEFAULT)
            utlPrint(out, " stackid=%u", m.stackId);
        if (m.authType != STK_AUTH_NONE) {
            uint8_t key[USER_HEX_KEY_SIZE]{};
            std::memcpy(key, m.password, STK_PASSWORD_MAX);
            char text[USER_HEX_KEY_TEXT_LENGTH + 1];
            userHexKeyEncode(key, text);
            utlPrint(out, m.authType == STK_AUTH_MD5 ? " authentication=md5 password=%s"
                                                     : " authentication=simple password=%s",
                     text);
        }
        utlPrint(out, "\r\n");
    }
    if (m.interface != nullptr)
        utlPrint(out, "add stack interface=%i\r\n", m.interface->interfaceId, 0);
    if (m.enabled != 0)
        utlPrint(out, "enable stack\r\n");
}
