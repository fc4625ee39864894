// The retrieval units' read of a FILE location: the whole file into a chain
// of pool buffers, each holding up to 1800 bytes at a fixed offset.
#include <cstring>

#include "pkiop.h"
#include "pkiru.h"
#include "shim_file.h"

namespace {

static_assert(sizeof(switchPktT) <= PKI_RU_FILE_DATA_OFFSET);
static_assert(PKI_RU_FILE_DATA_OFFSET + PKI_RU_FILE_READ_SIZE <= MONO_APP_BUFFER_USER_SIZE);

// A fresh, empty buffer of the chain; files come from operators, so the
// buffer is taken only while the pool stays above its record floor.
switchPktT *bufferNew_f()
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer) + PKI_RU_FILE_DATA_OFFSET;
    return buffer;
}

switchPktT *failed_f(switchPktT *chain, uint32_t *counter, uint32_t *result, uint32_t kind)
{
    ++*counter;
    *result = kind;
    if (chain != nullptr)
        monoAppBufferChainFree(chain);
    return nullptr;
}

}  // namespace

switchPktT *pkiRuFileRead(const char *fileName, pkiRuCountersT *counters, uint32_t *result, int32_t *status)
{
    *status = FILE_OK;
    // A stored location is read only while it names a file of this unit's
    // own devices, whatever put it there.
    if (pkiOPFileLocationValid(fileName) == 0 || !fileExists(fileName))
        return failed_f(nullptr, &counters->getFileNotExist, result, PKI_RU_FILE_NOT_EXIST);
    switchPktT *chain = bufferNew_f();
    if (chain == nullptr)
        return failed_f(nullptr, &counters->getFileReadFail, result, PKI_RU_FILE_READ_FAIL);
    fileDescT *file = nullptr;
    *status = fileOpen(fileName, FILE_OPEN_BINARY | FILE_OPEN_READ, &file, 0);
    if (*status != FILE_OK)
        return failed_f(chain, &counters->getFileOpenFail, result, PKI_RU_FILE_OPEN_FAIL);

    switchPktT *current = chain;
    for (;;) {
        uint32_t count = 0;
        *status = fileRead(current->data, PKI_RU_FILE_READ_SIZE, &count, file);
        // The end met right after a full buffer completes the file; the
        // empty buffer read into is not kept.
        if (*status == FILE_END && chain->totalLength != 0) {
            *status = FILE_OK;
            break;
        }
        if (*status != FILE_OK) {
            fileClose(file);
            return failed_f(chain, &counters->getFileReadFail, result, PKI_RU_FILE_READ_FAIL);
        }
        current->length = static_cast<uint16_t>(count);
        chain->totalLength += count;
        if (count < PKI_RU_FILE_READ_SIZE)
            break;
        switchPktT *next = bufferNew_f();
        if (next == nullptr) {
            fileClose(file);
            return failed_f(chain, &counters->getFileReadFail, result, PKI_RU_FILE_READ_FAIL);
        }
        current->nextBuffer = next;
        current = next;
    }
    // Drop the empty buffer a read that ended on a full one leaves.
    if (current != chain && current->length == 0) {
        switchPktT *previous = chain;
        while (previous->nextBuffer != current)
            previous = previous->nextBuffer;
        previous->nextBuffer = nullptr;
        monoAppBufferFree(current);
    }
    *status = fileClose(file);
    if (*status != FILE_OK)
        return failed_f(chain, &counters->getFileCloseFail, result, PKI_RU_FILE_CLOSE_FAIL);
    *result = PKI_RU_FILE_READ;
    return chain;
}
