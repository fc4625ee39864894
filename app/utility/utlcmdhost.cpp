// The host-list prefix of a command line ("1,3-4: show ..."): which stack
// units a line is meant for.
#include <cstring>

#include "cmd.h"
#include "sysmod.h"
#include "utlcmd.h"
#include "utlcmdint.h"
#include "utlval.h"

namespace {

bool digit_f(char c)
{
    return c >= '0' && c <= '9';
}

bool letter_f(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool lineEnd_f(char c)
{
    return c == '\r' || c == 0;
}

bool listCharacters_f(const char *text, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        if (!digit_f(text[i]) && text[i] != ',' && text[i] != '-') {
            return false;
        }
    }
    return true;
}

// Reads the list into hosts; the list code of the reader (0 on success).
uint32_t hostsRead_f(const char *text, uint32_t length, uint32_t *hosts, uint32_t *count)
{
    const utlTokenT token{text, length};
    *count = 0;
    return utlCmdByteListParse(&token, hosts, UTL_CMD_HOST_LIST_MAX, count);
}

}  // namespace

uint32_t utlCmdHostListGet(cmdContextT *context, uint32_t *count)
{
    *count = 0;
    const char *p = context->line;
    while (*p == ' ') {
        ++p;
    }
    if (!digit_f(*p)) {
        return 1;
    }
    const char *wordEnd = p;
    while (*wordEnd != ' ' && !lineEnd_f(*wordEnd)) {
        ++wordEnd;
    }
    if (wordEnd[-1] != ':') {
        return 1;
    }
    const char *command = wordEnd;
    while (*command == ' ') {
        ++command;
    }
    const uint32_t length = static_cast<uint32_t>(wordEnd - 1 - p);
    if (!letter_f(*command) || !listCharacters_f(p, length)) {
        return 1;  // no prefix: the first word is walked as it is
    }
    context->line = const_cast<char *>(command);
    uint32_t hosts[UTL_CMD_HOST_LIST_MAX];
    uint32_t read = 0;
    const uint32_t code = hostsRead_f(p, length, hosts, &read);
    if (code != 0) {
        utlCmdListErrorReport(context, utlCmdTextHostListName_g, code);
        return 0;
    }
    *count = read;
    const uint32_t self = sysHostIdGet();
    if (self == 0) {
        return 1;
    }
    for (uint32_t i = 0; i < read; ++i) {
        if (hosts[i] == self) {
            return 1;
        }
    }
    return 0;
}

uint32_t utlCmdHostListParse(const char *text, uint8_t *list, uint32_t *count, utlPrintHandleT handle,
                             uint32_t module, uint32_t *reported, uint32_t needColon)
{
    *count = 0;
    *reported = 0;
    uint32_t length = 0;
    while (text[length] != ':' && text[length] != ' ' && !lineEnd_f(text[length])) {
        ++length;
    }
    cmdContextT context{};
    context.handle = static_cast<uint16_t>(handle);
    context.module = module;
    uint32_t hosts[UTL_CMD_HOST_LIST_MAX];
    uint32_t read = 0;
    uint32_t code = (needColon != 0 && text[length] != ':') ? UTL_CMD_LIST_BAD_CHAR : 0;
    if (code == 0) {
        code = hostsRead_f(text, length, hosts, &read);
    }
    if (code != 0) {
        utlCmdListErrorReport(&context, utlCmdTextHostListName_g, code);
        *reported = 1;
        return 0;
    }
    for (uint32_t i = 0; i < read; ++i) {
        list[i] = static_cast<uint8_t>(hosts[i]);
    }
    *count = read;
    return 1;
}
