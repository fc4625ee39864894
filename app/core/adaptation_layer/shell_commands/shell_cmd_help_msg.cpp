// The System module's messages of the help and package displays. Module
// 34's table is shared by several files of the System module: the table in
// place is kept and these texts added to it before every use, whichever of
// them was installed last.
#include <algorithm>
#include <cstdarg>
#include <vector>

#include "shell_cmd_help.h"
#include "utlmsg.h"

namespace {

struct textT {
    uint32_t number;
    const char *text;
};
constexpr textT TEXTS[] = {
    {HELP_MSG_NO_MEMORY, "Insufficient memory to allocate help tree"},
    {HELP_MSG_CORRUPT, "The help file is corrupt"},
    {HELP_MSG_NOT_FOUND, "The help file %s was not found on the system.\r\nNo online help is currently available"},
    {HELP_MSG_NOT_READ, "The help file was not completely read"},
    {HELP_MSG_UNKNOWN, "Unknown help command"},
    {HELP_MSG_BAD_FILE_NAME, "Parameter %s, invalid file name, should be <dev>:<mod>\\<fil>.<typ>"},
    {HELP_MSG_FILE_MISSING, "File %s not found or is currently being downloaded"},
    {HELP_MSG_BAD_FILE_TYPE, "Parameter %s, invalid file type, should be %s"},
    {HELP_MSG_READ_ERROR, "There was an error reading %s"},
};

std::vector<const char *> systemTexts_f;

bool installed_f(utlMsgTableT table)
{
    return std::all_of(std::begin(TEXTS), std::end(TEXTS), [table](const textT &entry) {
        const uint32_t at = entry.number - UTL_MSG_MODULE_BASE;
        return at < table.size() && table[at] != nullptr;
    });
}

void textsInstall_f()
{
    const utlMsgTableT installed = utlMsgModuleTables_g[HELP_MODULE_SYSTEM];
    if (installed_f(installed))
        return;
    std::vector<const char *> texts(installed.begin(), installed.end());
    for (const textT &entry : TEXTS) {
        const uint32_t at = entry.number - UTL_MSG_MODULE_BASE;
        if (texts.size() <= at)
            texts.resize(at + 1, nullptr);
        if (texts[at] == nullptr)
            texts[at] = entry.text;
    }
    systemTexts_f.swap(texts);
    utlMsgModuleTableSet(HELP_MODULE_SYSTEM, utlMsgTableT(systemTexts_f.data(), systemTexts_f.size()));
}

}  // namespace

void helpSystemMsgPrint(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    textsInstall_f();
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, HELP_MODULE_SYSTEM, number), arguments);
    va_end(arguments);
}
