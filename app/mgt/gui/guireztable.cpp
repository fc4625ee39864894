// The embedded-file and element tables of a resource file.
#include <cstring>

#include "gui.h"
#include "guimain.h"
#include "guirezint.h"
#include "guitext.h"

namespace {

constexpr uint32_t ENTRIES_PER_YIELD = 100;

}  // namespace

uint32_t guiRezFilesRead(guiRezReaderT *reader, uint32_t offset, uint32_t count)
{
    if (!guiRezTableStart(reader, offset, count, GUI_REZ_FILE_SIZE))
        return GUI_RESOURCE_READ_ERROR;
    for (uint32_t index = 0; index < count; ++index) {
        uint8_t record[GUI_REZ_FILE_SIZE];
        if (!guiRezRecordRead(reader, record, sizeof record))
            return GUI_RESOURCE_READ_ERROR;
        auto *file = new guiEmbeddedFileT{};
        guiRezText(file->name, record, GUI_FILE_NAME_WIDTH);
        file->offset = guiRezU32(record + 0x10);
        file->length = guiRezU32(record + 0x14);
        file->contentType = guiContentTypeGet(file->name);
        if (!guiRezRangeValid(reader->dataEnd, file->offset, file->length)) {
            delete file;
            return GUI_RESOURCE_READ_ERROR;
        }
        utlListAdd(guiMain_g.embeddedFiles, reinterpret_cast<uintptr_t>(file));
        if ((index + 1) % ENTRIES_PER_YIELD == 0)
            guiYieldCheck();
    }
    return GUI_RESOURCE_OK;
}

uint32_t guiRezElementsRead(guiRezReaderT *reader, uint32_t offset, uint32_t count)
{
    if (!guiRezTableStart(reader, offset, count, GUI_REZ_ELEMENT_SIZE))
        return GUI_RESOURCE_READ_ERROR;
    for (uint32_t index = 0; index < count; ++index) {
        uint8_t record[GUI_REZ_ELEMENT_SIZE];
        if (!guiRezRecordRead(reader, record, sizeof record))
            return GUI_RESOURCE_READ_ERROR;
        auto *element = new guiElementT{};
        element->number = guiRezU16(record);
        element->templateOffset = guiRezU32(record + 0x02);
        element->templateSize = guiRezU16(record + 0x06);
        element->attributeCount = record[0x0C];
        uint8_t kinds[UINT8_MAX];
        if (!guiRezRangeValid(reader->dataEnd, element->templateOffset, element->templateSize) ||
            !guiRezRecordRead(reader, kinds, element->attributeCount)) {
            delete element;
            return GUI_RESOURCE_READ_ERROR;
        }
        if (element->attributeCount != 0) {
            element->attributes = new guiAttributeT[element->attributeCount];
            for (uint8_t position = 0; position < element->attributeCount; ++position)
                element->attributes[position] = {position, kinds[position]};
        }
        utlListAdd(guiMain_g.elements, reinterpret_cast<uintptr_t>(element));
        if ((index + 1) % ENTRIES_PER_YIELD == 0)
            guiYieldCheck();
    }
    return GUI_RESOURCE_OK;
}
