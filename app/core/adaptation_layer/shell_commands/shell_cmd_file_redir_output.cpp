// The output routine of a redirection's terminal session: what the session
// prints goes into the file up to the limit; the inputs are counted down to
// the close one tick after the last.
#include "mono.h"
#include "shell_cmd_file_redir_int.h"
#include "utlpkt.h"

namespace {

// Writes as much of the text as the limit leaves room for; the rest is
// dropped without a word. The first write error goes to the command that
// made the redirection.
void textWrite_f(redirRecordT *record, const uint8_t *text, uint32_t length)
{
    const uint32_t size = redirSizeGet(record);
    const uint32_t room = record->limit > size ? record->limit - size : 0;
    const uint32_t taken = length < room ? length : room;
    if (taken == 0 || record->file == nullptr)
        return;
    const int32_t status = fileWrite(text, taken, record->file);
    if (status == FILE_OK) {
        record->writtenBytes += taken;
        return;
    }
    if (record->writeFailed == 0) {
        record->writeFailed = 1;
        redirFailurePrint(record->issuingHandle, record->name, "fileWrite() failed with %u",
                          static_cast<uint32_t>(status));
    }
}

}  // namespace

uint32_t redirOutput(uint32_t id, switchPktT *chain)
{
    redirRecordT *record = redirFindById(id);
    for (const switchPktT *buffer = chain; buffer != nullptr && record != nullptr;
         buffer = buffer->nextBuffer) {
        if (buffer->data != nullptr)
            textWrite_f(record, buffer->data, buffer->length);
    }
    monoAppBufferChainFree(chain);
    return 1;
}

void redirInputEnded(redirRecordT *record)
{
    ++record->endedInputs;
    if (record->permanent == 0 && record->endedInputs >= record->inputCount)
        utlTimerStart(&record->closeTimer);
}

void redirCloseTimerExpiry(uintptr_t argument)
{
    redirClose(reinterpret_cast<redirRecordT *>(argument));
}
