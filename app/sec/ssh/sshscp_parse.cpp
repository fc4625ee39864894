// Reading what the peer sends as text: the options and file name of the
// server command, and the peer's responses.
#include "sshscpint.h"

namespace {

bool blank_f(char c) { return c == ' ' || c == '\t'; }

const char *blanksSkip_f(const char *text)
{
    while (blank_f(*text))
        ++text;
    return text;
}

uint32_t optionBit_f(char letter)
{
    switch (letter) {
    case 'd':
        return SCP_OPTION_D;
    case 'p':
        return SCP_OPTION_P;
    case 'r':
        return SCP_OPTION_R;
    case 'v':
        return SCP_OPTION_V;
    case 'f':
        return SCP_OPTION_F;
    case 't':
        return SCP_OPTION_T;
    default:
        return 0;
    }
}

const char *wordEnd_f(const char *text)
{
    while (*text != '\0' && !blank_f(*text))
        ++text;
    return text;
}

bool printable_f(uint8_t c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

uint32_t sshScpCommandParse(const char *text, scpCommandT *command)
{
    *command = {};
    const char *at = blanksSkip_f(text);
    // One option letter per word; 'f' or 't' ends the options, as does a
    // word that is not an option.
    while (*at == '-') {
        const uint32_t bit = optionBit_f(at[1]);
        command->options |= bit;
        at = blanksSkip_f(wordEnd_f(at + 1));
        if (bit == SCP_OPTION_F || bit == SCP_OPTION_T)
            break;
    }
    uint32_t length = 0;
    for (; at[length] != '\0' && length < FILE_NAME_MAX; ++length)
        command->fileName[length] = at[length];
    command->fileName[length] = '\0';
    // Trailing blanks and line ends are no part of the name.
    while (length > 0 && (blank_f(command->fileName[length - 1]) || command->fileName[length - 1] == '\r' ||
                          command->fileName[length - 1] == '\n'))
        command->fileName[--length] = '\0';
    const uint32_t options = command->options;
    const bool valid = (options & (SCP_OPTION_F | SCP_OPTION_T)) != 0 &&
                       (options & (SCP_OPTION_R | SCP_OPTION_D)) == 0;
    sshDebugPrint(SSH_DEBUG_SCP, "SCP command parsing: scpOption(0x%x) filename(%s)\r\n", options, 2,
                  command->fileName);
    return valid ? 1 : 0;
}

void sshScpResponseRead(const uint8_t *data, uint32_t length, scpResponseT *response)
{
    response->text[0] = '\0';
    if (length == 0) {
        response->kind = SCP_RESPONSE_OTHER;
        return;
    }
    uint32_t from = 0;
    uint32_t stored = 0;
    if (data[0] == SCP_RESPONSE_OK) {
        response->kind = SCP_RESPONSE_OK;
        sshDebugPrint(SSH_DEBUG_SCP, "SCP received response message: RESPONSE_OK\r\n");
        return;
    }
    if (data[0] == SCP_RESPONSE_WARNING || data[0] == SCP_RESPONSE_ERROR) {
        response->kind = data[0];
        for (from = 1; from < length && data[from] != '\n' && stored < SCP_RESPONSE_TEXT_MAX; ++from)
            response->text[stored++] = printable_f(data[from]) ? static_cast<char>(data[from]) : '.';
    } else {
        response->kind = SCP_RESPONSE_OTHER;
        for (; from < length && printable_f(data[from]) && stored < SCP_RESPONSE_TEXT_MAX; ++from)
            response->text[stored++] = static_cast<char>(data[from]);
    }
    response->text[stored] = '\0';
    sshDebugPrint(SSH_DEBUG_SCP, "SCP received response message: response(%u) msg:\r\n%s\r\n", data[0],
                  response->text);
}

bool sshScpResponseIsRemoteError(const scpResponseT *response)
{
    return response->kind == SCP_RESPONSE_WARNING || response->kind == SCP_RESPONSE_ERROR;
}
