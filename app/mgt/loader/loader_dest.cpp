// The installer's destination, whatever its kind: created once, every
// write kept inside the SIZE value the file gave, and deleted when the
// load fails.
#include <cstring>

#include "loader_textint.h"

uint32_t loaderDestCreate(loaderTextT *text)
{
    if (text->ops == nullptr)
        return LOADER_MSG_BAD_DESTINATION;
    const uint32_t message = text->ops->create(text);
    if (message == 0)
        text->created = 1;
    text->position = 0;
    return message;
}

uint32_t loaderDestSeek(loaderTextT *text, uint32_t position)
{
    if (text->created == 0)
        return LOADER_MSG_WRITE_FAILED;
    const uint32_t message = text->ops->seek(text, position);
    if (message == 0)
        text->position = position;
    return message;
}

uint32_t loaderDestWrite(loaderTextT *text, const uint8_t *data, uint32_t length)
{
    if (text->created == 0)
        return LOADER_MSG_WRITE_FAILED;
    if (static_cast<uint64_t>(text->position) + length > text->expectedSize)
        return LOADER_MSG_NO_MEMORY;
    const uint32_t message = text->ops->write(text, data, length);
    if (message == 0)
        text->position += length;
    return message;
}

uint32_t loaderDestBadName(loaderTextT *text)
{
    text->messageArgs[0] = reinterpret_cast<uintptr_t>(text->fileName);
    text->messageArgs[1] = std::strlen(text->fileName);
    text->messageArgs[2] = LOADER_TEXT_NAME_WIDTH;
    return LOADER_MSG_BAD_NAME;
}

uint32_t loaderTextFinish(loaderTextT *text)
{
    if (text->created == 0)
        return LOADER_MSG_WRITE_FAILED;
    const uint32_t message = text->ops->finish(text);
    if (message != 0)
        return message;
    // The image is whole: nothing deletes it any more.
    text->created = 0;
    text->work |= LOADER_WORK_COMPLETE;
    return 0;
}

void loaderTextDelete(loaderTextT *text)
{
    if (text->created == 0)
        return;
    text->ops->remove(text);
    text->created = 0;
}

void loaderDestDelete()
{
    loaderTextDelete(&loaderText_g);
}
