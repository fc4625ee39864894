// The operands only action statements have: page names in a fixed field,
// counted texts and the file names of WRITE_FILE and CREATE_CONFIG.
#include <cstring>

#include "guiastmtint.h"
#include "utldtmsg.h"

uint32_t guiCodePageName(utlDtmsgReaderT *reader, char *name)
{
    if (guiCodeBytes(reader, name, GUI_PAGE_OPERAND_SIZE) == 0)
        return 0;
    name[GUI_PAGE_OPERAND_SIZE] = '\0';
    return 1;
}

uint32_t guiCodeCounted(utlDtmsgReaderT *reader, uint32_t keep, char *text)
{
    uint8_t length = 0;
    if (guiCodeByte(reader, &length) == 0)
        return 0;
    const uint32_t kept = length < keep ? length : keep;
    if (guiCodeBytes(reader, text, kept) == 0)
        return 0;
    text[kept] = '\0';
    return length > kept ? (utlDtmsgSkip(reader, length - kept) == length - kept ? 1 : 0) : 1;
}

uint32_t guiCodeFileName(guiPageRunT *run, char *name)
{
    uint8_t length = 0;
    if (guiCodeByte(run->reader, &length) == 0 || length > GUI_FILE_OPERAND_MAX ||
        guiCodeBytes(run->reader, name, length) == 0) {
        guiRunDataError(run);
        return 0;
    }
    name[length] = '\0';
    return 1;
}
