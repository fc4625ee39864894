// HTML escapes for the GUI module's objects that carry outside input back
// into a page: a submitted value, a command's output. "&", "<", ">", the
// double and the single quote become entities, so that the browser shows
// the text exactly and never reads it as markup.
#include <cstring>

#include "guimain.h"
#include "guimodobjint.h"
#include "guiobject.h"
#include "utldtmsg.h"

namespace {

constexpr uint32_t PIECE_f = 256;

// The entity of a byte, or nullptr for a byte that stands for itself.
const char *entity_f(uint8_t byte)
{
    switch (byte) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    default:
        return nullptr;
    }
}

uint32_t escapedLength_f(const uint8_t *bytes, uint32_t length)
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const char *entity = entity_f(bytes[i]);
        total += entity != nullptr ? static_cast<uint32_t>(std::strlen(entity)) : 1;
    }
    return total;
}

}  // namespace

uint32_t guiModObjHtmlText(uint32_t field, const char *text)
{
    char escaped[GUI_OBJECT_HTML_TEXT_SIZE];
    uint32_t used = 0;
    for (const char *at = text; *at != '\0'; ++at) {
        const char *entity = entity_f(static_cast<uint8_t>(*at));
        const char *piece = entity != nullptr ? entity : at;
        const size_t length = entity != nullptr ? std::strlen(entity) : 1;
        if (used + length >= sizeof escaped)
            break;
        std::memcpy(escaped + used, piece, length);
        used += static_cast<uint32_t>(length);
    }
    escaped[used] = '\0';
    return guiAddText(field, escaped);
}

uint32_t guiModObjHtmlMessage(uint32_t field, utlDtmsgT *message)
{
    uint32_t total = 0;
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message);
    uint8_t piece[PIECE_f];
    for (uint32_t got; (got = utlDtmsgBytesGet(reader, sizeof piece, piece)) != 0;)
        total += escapedLength_f(piece, got);
    // No room for the escaped copy and the engine's: the engine's own
    // check of the original refuses the field as it refuses any low on
    // memory.
    utlDtmsgT *escaped = guiPoolRoomFor(2 * total) != 0 ? utlDtmsgCreate() : nullptr;
    if (escaped == nullptr) {
        utlDtmsgReaderFree(reader);
        return guiAddField(field, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
    }
    utlDtmsgReaderRewind(reader);
    for (uint32_t got; (got = utlDtmsgBytesGet(reader, sizeof piece, piece)) != 0;) {
        uint32_t plain = 0;
        for (uint32_t i = 0; i < got; ++i) {
            const char *entity = entity_f(piece[i]);
            if (entity == nullptr)
                continue;
            utlDtmsgBytesPut(escaped, piece + plain, i - plain);
            utlDtmsgStringPut(escaped, entity);
            plain = i + 1;
        }
        utlDtmsgBytesPut(escaped, piece + plain, got - plain);
    }
    utlDtmsgReaderFree(reader);
    const uint32_t added = guiAddField(field, utlDtmsgLengthGet(escaped), GUI_FIELD_DATA_MESSAGE, escaped, 0);
    utlDtmsgFree(escaped);
    return added;
}
