// Line helpers and the ways to run a command text at once: a stored
// command (cmdCommandExecute) and a caller's text (cmdLineRun).
#include <cstring>

#include "curcomm.h"
#include "mono.h"
#include "utlprint.h"

static_assert(sizeof(cmdQueuedCommandT) <= MONO_APP_BUFFER_USER_SIZE);

uint32_t cmdLineLengthGet(const char *line)
{
    uint32_t length = 0;
    while (length < CMD_LINE_LENGTH_LIMIT && line[length] != '\r' && line[length] != 0)
        length++;
    return length;
}

void cmdLineStrip(char *line)
{
    size_t length = std::strlen(line);
    while (length > 0 && line[length - 1] == '\r')
        length--;
    if (length > 0 && (line[length - 1] == '?' || line[length - 1] == '\t'))
        length--;
    line[length] = 0;
}

void curcommRecordFill(cmdQueuedCommandT *record, const char *text, size_t length)
{
    std::memset(record, 0, sizeof *record);
    size_t used = 0;
    while (text != nullptr && used < length && used < CMD_QUEUED_TEXT_MAX && text[used] != '\r' &&
           text[used] != 0) {
        record->text[used] = text[used];
        used++;
    }
    record->text[used] = '\r';
    record->text[used + 1] = 0;
    record->textStart = record->text;
    record->writePosition = record->text + used;
    record->length = static_cast<uint16_t>(used + 1);
}

uint32_t cmdLineRun(const char *text, size_t length, uint16_t handle, uint8_t privilege,
                    bool fromScript)
{
    auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferTryGet());
    if (record == nullptr)
        return UTL_CMD_WALK_REPORTED;
    curcommRecordFill(record, text, length);
    const uint32_t result = curcommLineProcess(handle, record, fromScript ? 1 : 0, privilege);
    monoAppBufferFree(record);
    return result;
}

void cmdCommandExecute(uint32_t tty, const char *text, uint32_t echo)
{
    if (text == nullptr)
        return;
    if (echo != 0)
        utlPrint(tty, "%s\r\n", text);
    auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferTryGet());
    if (record == nullptr)
        return;
    curcommRecordFill(record, text, strnlen(text, CMD_QUEUED_TEXT_MAX));
    cmdProccessor(tty, record, 1, 1);
    monoAppBufferFree(record);
}
