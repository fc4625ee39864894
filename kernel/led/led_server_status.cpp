// Primitives 7 and 8 of "LedControlService": the status records of one LED
// and of every defined LED, built from the active context.
#include <vector>

#include "led_interface.h"
#include "led_server_int.h"

namespace {

const svrMsgBlockV1T &messages() { return ledSvrApiPt_g->messages; }

ledRecordT statusOf(uint32_t id)
{
    ledRecordT record = {id, 0, 0, 0, LED_COLOUR_NONE};
    const ledContextT *context = LedContextActive();
    if (context == nullptr)
        return record;
    const auto found = context->leds.find(id);
    if (found == context->leds.end() || found->second->outputMode == LED_OUTPUT_RELEASED)
        return record;
    const ledOutputModeT mode = found->second->outputMode;
    record.served = 1;
    record.driven = mode == LED_OUTPUT_VALUE || mode == LED_OUTPUT_PATTERN ? 1 : 0;
    record.programmed = mode == LED_OUTPUT_PATTERN ? 1 : 0;
    if (const ledPhysicalT *physical = LedPhysicalFind(id); physical != nullptr)
        for (uint32_t element = 0; element < physical->descriptor.elementCount; ++element)
            if (physical->applied[element] == LED_ELEMENT_LIT) {
                record.litCode = physical->descriptor.elements[element].colour;
                break;
            }
    return record;
}

}  // namespace

void LedStatusGetHandle(svrHandleT transaction, svrHandleT message)
{
    valueT id = 0;
    uint32_t status = LED_DONE;
    if (!LedValuesTake(message, &id, 1) || static_cast<uint32_t>(id) == 0xFFFFFFFF)
        status = LED_BAD_ARGUMENT;
    else if (LedDefinitionFind(static_cast<uint32_t>(id)) == nullptr ||
             LedContextActive() == nullptr)
        status = LED_NOT_FOUND;
    messages().MsgClear(message);
    messages().MsgAddValue(message, status);
    if (status == LED_DONE) {
        uint8_t image[LED_RECORD_SIZE];
        LedRecordEncode(statusOf(static_cast<uint32_t>(id)), image);
        messages().MsgAddStructure(message, image, sizeof(image));
    }
    SvrReplySend(ledSvrApiPt_g, transaction, message);
}

// The records travel as one structure of count x 20 bytes, none when the
// count is 0.
void LedStatusGetAllHandle(svrHandleT transaction, svrHandleT message)
{
    std::vector<uint8_t> images;
    for (const auto &[id, definition] : LedDefinitions()) {
        images.resize(images.size() + LED_RECORD_SIZE);
        LedRecordEncode(statusOf(id), images.data() + images.size() - LED_RECORD_SIZE);
    }
    const auto count = static_cast<uint32_t>(images.size() / LED_RECORD_SIZE);
    messages().MsgClear(message);
    messages().MsgAddValue(message, LED_DONE);
    messages().MsgAddValue(message, count);
    if (count != 0)
        messages().MsgAddStructure(message, images.data(), static_cast<uint32_t>(images.size()));
    SvrReplySend(ledSvrApiPt_g, transaction, message);
}
