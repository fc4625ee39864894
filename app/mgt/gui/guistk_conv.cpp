// The wire form of the stack-wide GUI requests: the "GuiGet" payload, the
// "GuiGetResp" block header, and the object stream the blocks of one answer
// carry, written from a page engine object list and read back into one.
#include <cstring>

#include "guimain.h"
#include "guiobject.h"
#include "guiobject_int.h"
#include "guistk_int.h"
#include "mono.h"
#include "sysmod.h"

namespace {

uint32_t get32_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

void put32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// Offsets of the request's and the block header's words.
constexpr uint32_t RQ_ID = 8, RQ_NEXT_BLOCK = 12, RQ_HOST = 16, RQ_MODULE = 20, RQ_OBJECT = 24, RQ_TAG = 52;
constexpr uint32_t BK_REQUEST = 4, BK_BLOCK = 8, BK_HOST = 12, BK_MORE = 16, BK_LENGTH = 20, BK_TAG = 40;

// The type a field has on the wire: data messages and list fields are
// built from records of this unit and cannot travel.
bool carried_f(uint32_t type) { return type != GUI_FIELD_DATA_MESSAGE && type != GUI_FIELD_LIST; }

// The bytes a field carries: the caller's bytes of a field held by
// reference, else its converted text without the NUL.
const void *valueOf_f(const guiFieldT *field, uint32_t *length)
{
    if (guiFieldType(field) > GUI_FIELD_DATA_MESSAGE) {
        *length = field->length;
        return field->reference;
    }
    *length = static_cast<uint32_t>(std::strlen(field->text));
    return field->text;
}

// A new block after `current` (or the first), tagged and with this unit's
// host id; nullptr when none is free.
guiStkBlockT *blockAfter_f(guiStkBlockT *current)
{
    guiStkBlockT *block = guiStkBlockTake();
    if (block == nullptr) {
        guiStkError("guiStkConvertObjectListToResponseChain", "no response block free");
        return nullptr;
    }
    block->tag = GUI_STK_TAG;
    block->hostId = sysHostIdGet();
    if (current != nullptr)
        current->next = block;
    return block;
}

// The block that takes `bytes` more: the current one, or a new one.
guiStkBlockT *room_f(guiStkBlockT *current, uint32_t bytes)
{
    return current->dataLength + bytes <= GUI_STK_BLOCK_DATA_MAX ? current : blockAfter_f(current);
}

// A decoded field's value: inline up to GUI_FIELD_INLINE_MAX bytes, else in
// a pool buffer, always with a NUL after it. FALSE when memory is short.
bool fieldValue_f(guiFieldT *field, const guiStkBlockT *chain, uint32_t offset, uint32_t length)
{
    char *value = field->inlineValue;
    if (length > GUI_FIELD_INLINE_MAX) {
        field->poolBuffer = monoAppBufferTryGet();
        if (field->poolBuffer == nullptr)
            return false;
        value = static_cast<char *>(field->poolBuffer);
    }
    guiStkResponseChainRead(value, chain, offset, length);
    value[length] = '\0';
    if (guiFieldType(field) > GUI_FIELD_DATA_MESSAGE) {
        field->reference = value;
        field->length = length;
        field->text = "";
    } else {
        // A text ends at its first NUL, whatever the sender wrote after it.
        field->text = value;
        field->length = static_cast<uint32_t>(std::strlen(value)) + 1;
    }
    return true;
}

void append_f(guiObjectListT *list, guiObjectT *object)
{
    if (object == nullptr)
        return;
    (list->last != nullptr ? list->last->next : list->objects) = object;
    list->last = object;
    ++list->count;
}

}  // namespace

void guiStkRequestEncode(const guiStkRequestT *request, uint8_t *out)
{
    std::memset(out, 0, GUI_STK_REQUEST_SIZE);
    put32_f(out + RQ_ID, request->requestId);
    put32_f(out + RQ_NEXT_BLOCK, request->nextBlockId);
    put32_f(out + RQ_HOST, request->requesterHost);
    put32_f(out + RQ_MODULE, request->module);
    put32_f(out + RQ_OBJECT, request->objectType);
    put32_f(out + RQ_TAG, request->tag);
}

uint32_t guiStkRequestDecode(const uint8_t *payload, uint32_t length, guiStkRequestT *request)
{
    if (payload == nullptr || length != GUI_STK_REQUEST_SIZE)
        return GUI_STK_BAD_LENGTH;
    if (get32_f(payload + RQ_TAG) != GUI_STK_TAG)
        return GUI_STK_BAD_TAG;
    *request = guiStkRequestT{};
    request->requestId = get32_f(payload + RQ_ID);
    request->nextBlockId = get32_f(payload + RQ_NEXT_BLOCK);
    request->requesterHost = get32_f(payload + RQ_HOST);
    request->module = get32_f(payload + RQ_MODULE) & 0xFFFF;
    request->objectType = get32_f(payload + RQ_OBJECT) & 0xFF;
    request->tag = GUI_STK_TAG;
    return GUI_STK_DECODED;
}

uint32_t guiStkBlockEncode(const guiStkBlockT *block, uint8_t *out)
{
    std::memset(out, 0, GUI_STK_BLOCK_HEADER);
    put32_f(out + BK_REQUEST, block->requestId);
    put32_f(out + BK_BLOCK, block->blockId);
    put32_f(out + BK_HOST, block->hostId);
    put32_f(out + BK_MORE, block->more);
    put32_f(out + BK_LENGTH, block->dataLength);
    put32_f(out + BK_TAG, block->tag);
    std::memcpy(out + GUI_STK_BLOCK_HEADER, block->data, block->dataLength);
    return GUI_STK_BLOCK_HEADER + block->dataLength;
}

uint32_t guiStkBlockDecode(const uint8_t *payload, uint32_t length, guiStkBlockT *block)
{
    if (payload == nullptr || length < GUI_STK_BLOCK_HEADER)
        return GUI_STK_BAD_LENGTH;
    if (get32_f(payload + BK_TAG) != GUI_STK_TAG)
        return GUI_STK_BAD_TAG;
    const uint32_t dataLength = get32_f(payload + BK_LENGTH);
    if (dataLength > GUI_STK_BLOCK_DATA_MAX || dataLength > length - GUI_STK_BLOCK_HEADER)
        return GUI_STK_BAD_LENGTH;
    block->next = nullptr;
    block->requestId = get32_f(payload + BK_REQUEST);
    block->blockId = get32_f(payload + BK_BLOCK);
    block->hostId = get32_f(payload + BK_HOST);
    block->more = get32_f(payload + BK_MORE);
    block->dataLength = dataLength;
    block->tag = GUI_STK_TAG;
    std::memcpy(block->data, payload + GUI_STK_BLOCK_HEADER, dataLength);
    return GUI_STK_DECODED;
}

guiStkBlockT *guiStkConvertObjectListToResponseChain(const guiObjectT *objects)
{
    constexpr const char *FN = "guiStkConvertObjectListToResponseChain";
    guiStkTrace(FN, "convert object list to response chain");
    guiStkBlockT *first = blockAfter_f(nullptr);
    guiStkBlockT *current = first;
    for (const guiObjectT *object = objects; object != nullptr && current != nullptr; object = object->next) {
        current = room_f(current, GUI_STK_OBJECT_RECORD);
        if (current == nullptr)
            break;
        uint8_t *at = current->data + current->dataLength;
        put32_f(at, GUI_STK_KIND_OBJECT);
        put32_f(at + 4, object->order);
        current->dataLength += GUI_STK_OBJECT_RECORD;
        for (const guiFieldT *field = object->fields; field != nullptr && current != nullptr; field = field->next) {
            if (!carried_f(guiFieldType(field))) {
                guiStkError(FN, "unsupported fieldId:%u conv:%u", field->id, field->typeFlags);
                continue;
            }
            uint32_t length = 0;
            const void *value = valueOf_f(field, &length);
            // A value no block can hold is left out like a type that
            // cannot travel, never cut.
            if (length > GUI_STK_VALUE_MAX) {
                guiStkError(FN, "field too long fieldId:%u len:%u", field->id, length);
                continue;
            }
            current = room_f(current, GUI_STK_FIELD_RECORD + length);
            if (current == nullptr)
                break;
            at = current->data + current->dataLength;
            put32_f(at, GUI_STK_KIND_FIELD);
            put32_f(at + 4, field->id);
            put32_f(at + 8, length);
            put32_f(at + 12, field->typeFlags);
            if (length != 0)
                std::memcpy(at + GUI_STK_FIELD_RECORD, value, length);
            current->dataLength += GUI_STK_FIELD_RECORD + length;
        }
    }
    // Short of blocks: the objects that fitted go, the answer is cut there.
    return first;
}

uint32_t guiStkResponseChainRead(void *destination, const guiStkBlockT *chain, uint32_t offset, uint32_t count)
{
    auto *out = static_cast<uint8_t *>(destination);
    const guiStkBlockT *block = chain;
    while (count != 0) {
        if (block == nullptr)
            return 0;
        if (offset >= block->dataLength) {
            offset -= block->dataLength;
            block = block->next;
            continue;
        }
        const uint32_t take = block->dataLength - offset < count ? block->dataLength - offset : count;
        std::memcpy(out, block->data + offset, take);
        out += take;
        count -= take;
        offset += take;
    }
    return 1;
}

uint32_t guiStkConvertResponseChainToObjectList(guiObjectListT *list, const guiStkBlockT *chain)
{
    constexpr const char *FN = "guiStkConvertResponseChainToObjectList";
    guiStkTrace(FN, "convert buffer to object list");
    guiObjectT *object = nullptr;
    guiFieldT *lastField = nullptr;
    uint32_t offset = 0;
    uint32_t result = 1;
    for (;;) {
        uint8_t word[4];
        if (guiStkResponseChainRead(word, chain, offset, sizeof word) == 0)
            break;  // the end of the stream
        const uint32_t kind = get32_f(word);
        if (kind == GUI_STK_KIND_OBJECT) {
            uint8_t number[4];
            if (guiStkResponseChainRead(number, chain, offset + 4, sizeof number) == 0) {
                result = 0;
                break;
            }
            append_f(list, object);
            object = static_cast<guiObjectT *>(guiRecordTake(&guiObjectPool_g));
            lastField = nullptr;
            if (object == nullptr) {
                guiStkError(FN, "no memory for object");
                break;
            }
            object->order = get32_f(number);
            offset += GUI_STK_OBJECT_RECORD;
            continue;
        }
        if (kind != GUI_STK_KIND_FIELD || object == nullptr)
            break;
        uint8_t header[GUI_STK_FIELD_RECORD];
        if (guiStkResponseChainRead(header, chain, offset, sizeof header) == 0) {
            result = 0;
            break;
        }
        const uint32_t length = get32_f(header + 8);
        if (length > GUI_STK_VALUE_ACCEPT_MAX) {
            guiStkError(FN, "object too big len:%u", length);
            guiGetObjectFree(object);
            return 1;
        }
        uint8_t last;
        if (length != 0 && guiStkResponseChainRead(&last, chain, offset + GUI_STK_FIELD_RECORD + length - 1, 1) == 0) {
            result = 0;
            break;
        }
        // A type no sender writes would leave the engine a field without
        // its message or list: passed over.
        if (!carried_f(get32_f(header + 12) & GUI_FIELD_TYPE_MASK)) {
            guiStkError(FN, "unsupported fieldId:%u conv:%u", get32_f(header + 4), get32_f(header + 12));
            offset += GUI_STK_FIELD_RECORD + length;
            continue;
        }
        auto *field = guiPoolRoomFor(0) != 0 ? static_cast<guiFieldT *>(guiRecordTake(&guiFieldPool_g)) : nullptr;
        if (field != nullptr) {
            field->id = static_cast<uint16_t>(get32_f(header + 4));
            field->typeFlags = get32_f(header + 12);
            if (!fieldValue_f(field, chain, offset + GUI_STK_FIELD_RECORD, length)) {
                guiGetFieldFree(field);
                field = nullptr;
            }
        }
        if (field == nullptr) {
            guiStkError(FN, "no memory for field len:%u", length);
            break;
        }
        (lastField != nullptr ? lastField->next : object->fields) = field;
        lastField = field;
        offset += GUI_STK_FIELD_RECORD + length;
    }
    append_f(list, object);
    return result;
}
