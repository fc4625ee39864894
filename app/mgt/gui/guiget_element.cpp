// ELEMENT: an HTML element written from its template in the resource file,
// the attribute slots filled from the statement's literals, values stored
// in the resource file and server inserts.
#include <string>
#include <vector>

#include "gui.h"
#include "guicode.h"
#include "guidebug.h"
#include "guimain.h"
#include "guirez.h"
#include "guistmtint.h"
#include "mono.h"
#include "sys.h"
#include "utl_wire.h"
#include "utldtmsg.h"
#include "utlprint.h"

namespace {

// One attribute's value for this element: a server insert, a literal held
// in the record, or a value stored in the file held in a pool buffer (up to
// STORED_IN_BUFFER_MAX) or, longer, in a data message.
constexpr uint32_t STORED_IN_BUFFER_MAX = 1900;
struct attributeValueT {
    uint8_t position;
    bool insert;
    guiInsertSpecT spec;
    char literal[GUI_ATTRIBUTE_STORED - 1];
    char *buffer;
    uint32_t length;  // bytes in buffer, or in literal without one
    utlDtmsgT *message;
};

void valueRelease_f(attributeValueT *value)
{
    if (value->buffer != nullptr)
        monoAppBufferFree(value->buffer);
    utlDtmsgFree(value->message);
    value->buffer = nullptr;
    value->message = nullptr;
}

// A long stored value into a data message: 1, or 0 when it cannot be read.
uint32_t storedMessageRead_f(uint32_t offset, uint32_t length, attributeValueT *value)
{
    value->message = utlDtmsgCreate();
    return value->message == nullptr || guiResourceMessageRead(offset, length, value->message) != 0 ? 1 : 0;
}

// A value stored in the resource file: a flag byte (0), a 16-bit length
// and the bytes. A value that cannot be read leaves the attribute empty
// (and marks the file unreadable); one with another flag is left empty.
void storedValueRead_f(uint32_t offset, attributeValueT *value)
{
    uint8_t head[3];
    if (guiResourceBytesRead(offset, sizeof head, head) == 0) {
        guiStatus_g.resourceStatus = GUI_RESOURCE_READ_ERROR;
        return;
    }
    if (head[0] != GUI_STORED_VALUE_FLAG)
        return;
    const uint32_t length = UtlWireGetU16(head + 1);
    // Too few buffers to hold it above the level-2 reserve: the attribute
    // stays empty and the page stops on low memory.
    if (guiPoolRoomFor(length) == 0) {
        guiStatus_g.pageError = 1;
        guiStatus_g.pageErrorKind = GUI_PAGE_ERROR_LOW_MEMORY;
        return;
    }
    uint32_t read = 1;
    if (length > STORED_IN_BUFFER_MAX) {
        read = storedMessageRead_f(offset + sizeof head, length, value);
    } else if ((value->buffer = static_cast<char *>(monoAppBufferTryGet())) != nullptr) {
        value->length = length;
        read = length == 0 ? 1 : guiResourceBytesRead(offset + sizeof head, length, value->buffer);
    }
    if (read == 0) {
        valueRelease_f(value);
        value->length = 0;
        guiStatus_g.resourceStatus = GUI_RESOURCE_READ_ERROR;
    }
}

// The operand of one attribute: 1, or 0 when the block ends first. A
// statement that does not run only passes over the operands.
uint32_t attributeRead_f(utlDtmsgReaderT *reader, const guiAttributeT &attribute, uint32_t run,
                         attributeValueT *value)
{
    value->position = attribute.position;
    value->insert = attribute.kind == GUI_ATTRIBUTE_INSERT;
    if (value->insert)
        return guiCodeInsert(reader, &value->spec);
    uint8_t length = 0;
    if (guiCodeByte(reader, &length) == 0)
        return 0;
    if (length == GUI_ATTRIBUTE_STORED) {
        uint32_t offset = 0;
        if (guiCodeLong(reader, &offset) == 0)
            return 0;
        if (run != 0)
            storedValueRead_f(offset, value);
        return 1;
    }
    if (run == 0)
        return utlDtmsgSkip(reader, length) == length ? 1 : 0;
    value->length = length;
    return guiCodeBytes(reader, value->literal, length);
}

// The element's template in the cache (read from the file unless it was the
// last one written): a reader on it, or nullptr when it cannot be read.
utlDtmsgReaderT *templateOpen_f(const guiElementT *element)
{
    if (guiMain_g.elementTemplate == nullptr || guiMain_g.elementTemplateId != element->number ||
        element->number == GUI_ELEMENT_TEMPLATE_NONE) {
        std::vector<uint8_t> bytes(element->templateSize);
        if (guiMain_g.elementTemplate == nullptr)
            guiMain_g.elementTemplate = utlDtmsgCreate();
        else
            utlDtmsgClear(guiMain_g.elementTemplate);
        guiMain_g.elementTemplateId = GUI_ELEMENT_TEMPLATE_NONE;
        if (guiMain_g.elementTemplate == nullptr ||
            (!bytes.empty() && guiResourceBytesRead(element->templateOffset, element->templateSize, bytes.data()) == 0)) {
            guiStatus_g.resourceStatus = GUI_RESOURCE_READ_ERROR;
            guiStatus_g.loaded = 0;
            return nullptr;
        }
        utlDtmsgBytesPut(guiMain_g.elementTemplate, bytes.data(), element->templateSize);
        guiMain_g.elementTemplateId = element->number;
    }
    return utlDtmsgReaderCreate(guiMain_g.elementTemplate);
}

// Copies one counted piece of the template: 1, or 0 at its end.
uint32_t pieceCopy_f(utlDtmsgReaderT *reader, utlDtmsgT *output)
{
    uint16_t length = 0;
    if (guiCodeShort(reader, &length) == 0)
        return 0;
    std::string bytes(length, '\0');
    const uint32_t got = utlDtmsgBytesGet(reader, length, bytes.data());
    utlDtmsgBytesPut(output, bytes.data(), got);
    return got == length ? 1 : 0;
}

void valueWrite_f(const attributeValueT &value, utlDtmsgT *output)
{
    if (value.message != nullptr) {
        guiDebugPrint(GUI_DEBUG_ELEMENT, "\r\nattEntry->id = [%u], inserting = !dataMsg!", value.position);
        utlDtmsgAppend(output, value.message);
        return;
    }
    if (!value.insert) {
        if (value.length == 0)
            return;
        const char *bytes = value.buffer != nullptr ? value.buffer : value.literal;
        const std::string shown(bytes, value.length);
        guiDebugPrint(GUI_DEBUG_ELEMENT, "\r\nattEntry->id = [%u], inserting = [%s]", value.position, shown.c_str());
        utlDtmsgBytesPut(output, bytes, value.length);
        return;
    }
    guiInsertValueT resolved{};
    guiGetServerInsert(&resolved, &value.spec);
    if (resolved.kind == GUI_INSERT_TEXT) {
        guiDebugPrint(GUI_DEBUG_ELEMENT, "\r\nattEntry->id = [%u], inserting = [%s]", value.position,
                      guiDebugValue(resolved.name, resolved.text));
        utlDtmsgStringPut(output, resolved.text);
        return;
    }
    if (utlDtmsgIsValid(resolved.message) == 0) {
        utlPrint(guiStatus_g.debugHandle, "\r\nERROR: attEntry->id = [%u] failed. Bad pointer", value.position);
        return;
    }
    guiDebugPrint(GUI_DEBUG_ELEMENT, "\r\nattEntry->id = [%u], inserting troubleshooting", value.position);
    utlDtmsgAppend(output, resolved.message);
}

void retrieveHtml_f(const guiElementT *element, const std::vector<attributeValueT> &values, utlDtmsgT *output)
{
    guiDebugPrint(GUI_DEBUG_ELEMENT, "\r\nguiGStmtRetrieveHtml - elname: %u, elID:%u", element->number,
                  element->number);
    utlDtmsgReaderT *reader = templateOpen_f(element);
    if (reader == nullptr)
        return;
    uint32_t pieces = pieceCopy_f(reader, output);
    uint8_t position = 0;
    while (pieces != 0 && guiCodeByte(reader, &position) != 0) {
        for (const attributeValueT &value : values)
            if (value.position == position) {
                valueWrite_f(value, output);
                break;
            }
        if (pieceCopy_f(reader, output) == 0)
            break;
        pieces += 1;
    }
    utlDtmsgReaderFree(reader);
    // A template with slots needs attributes to fill them.
    if (values.empty() && pieces > 1) {
        guiStatus_g.pageError = 1;
        guiStatus_g.pageErrorKind = GUI_PAGE_ERROR_DATA;
    }
}

}  // namespace

uint32_t guiGStmtHandleElement(utlDtmsgReaderT *reader, uint32_t run, utlDtmsgT *output)
{
    uint16_t id = 0;
    if (guiCodeShort(reader, &id) == 0)
        return 1;
    const guiElementT *element = guiElementFind(id);
    if (element == nullptr) {
        guiDebugPrint(GUI_DEBUG_ELEMENT, "\r\nguiGStmtHandleElement: elementId [%u] not found", id);
        return 0;
    }
    std::vector<attributeValueT> values(element->attributeCount, attributeValueT{});
    uint32_t complete = 1;
    for (uint32_t i = 0; i < element->attributeCount && complete != 0; ++i)
        complete = attributeRead_f(reader, element->attributes[i], run, &values[i]);
    if (complete != 0 && run != 0 && guiStatus_g.pageError == 0) {
        const uint32_t start = sysMicrosecondsGet();
        retrieveHtml_f(element, values, output);
        guiStatsT &stats = guiStatus_g.statistics;
        stats.elementTime += sysMicrosecondsGet() - start;
        stats.elementCount += 1;
    }
    for (attributeValueT &value : values)
        valueRelease_f(&value);
    return complete != 0 ? 0 : 1;
}
