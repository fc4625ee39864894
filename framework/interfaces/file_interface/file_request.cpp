// The shapes of result an operation takes from the common request: none, a
// word, a 64-bit word, a text, or a record image.
#include "file_interface_int.h"

namespace {

// Starts the operation, refuses a missing string, runs the request with the
// result buffer; TRUE when the last status is 0.
BOOL requestRun(const fileRequestT *request, void *result, uint32_t resultLength,
                uint32_t *errorWord)
{
    if (!FileIfaceStart(errorWord))
        return FALSE;
    if ((request->strings >= 1 && request->string1 == nullptr) ||
        (request->strings >= 2 && request->string2 == nullptr))
        return FileIfaceRefuse(FILE_STATUS_NULL_POINTER, errorWord);
    FileIfaceRequest(request->primitive, request->string1, request->string2, request->structure1,
                     request->length1, request->structure2, request->length2, result,
                     resultLength, &fileIfaceLastStatus_g);
    return FileIfaceFinish(errorWord);
}

}  // namespace

BOOL FileIfaceCommand(const fileRequestT *request, uint32_t *errorWord)
{
    return requestRun(request, nullptr, 0, errorWord);
}

uint32_t FileIfaceWordGet(const fileRequestT *request, uint32_t *errorWord)
{
    uint8_t image[FILE_WORD_SIZE] = {};
    requestRun(request, image, sizeof image, errorWord);
    return UtlWireGetU32(image);
}

BOOL FileIfaceWordInto(const fileRequestT *request, uint32_t *result, uint32_t *errorWord)
{
    if (result == nullptr)
        return FileIfaceRefuseNull(errorWord);
    *result = FileIfaceWordGet(request, errorWord);
    return fileIfaceLastStatus_g.code == FILE_STATUS_SUCCESS;
}

uint64_t FileIfaceWord64Get(const fileRequestT *request, uint32_t *errorWord)
{
    uint8_t image[FILE_WORD64_SIZE] = {};
    requestRun(request, image, sizeof image, errorWord);
    return UtlWireGetU64(image);
}

char *FileIfaceTextGet(const fileRequestT *request, char *buffer, uint32_t size,
                       uint32_t *errorWord)
{
    if (buffer == nullptr || size == UINT32_MAX) {
        if (FileIfaceStart(errorWord))
            FileIfaceRefuse(buffer == nullptr ? FILE_STATUS_NULL_POINTER
                                              : FILE_STATUS_INVALID_ARGUMENTS,
                            errorWord);
        return buffer;
    }
    buffer[0] = '\0';
    requestRun(request, buffer, size + 1, errorWord);
    buffer[size] = '\0';
    return buffer;
}

BOOL FileIfaceImageGet(const fileRequestT *request, uint8_t *image, uint32_t length,
                       uint32_t *errorWord)
{
    return requestRun(request, image, length, errorWord);
}
