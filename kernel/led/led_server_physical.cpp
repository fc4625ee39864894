// The LEDs' definitions from the unit information's class-14 records and
// the physical LEDs that apply element vectors: enable bits through the
// register driver, breaking a lit element before making another, or
// status records on the status channels for LEDs other software drives.
#include <algorithm>

#include "led_server_int.h"
#include "register_interface.h"
#include "uis_interface.h"
#include "utl_wire.h"

namespace {

std::map<uint32_t, ledDefinitionT> definitions_f;
std::map<uint32_t, ledPhysicalT> physicals_f;

// Descriptor offsets.
constexpr uint32_t singleLit_f = 4;
constexpr uint32_t wholeRelease_f = 8;
constexpr uint32_t elementFirst_f = 12;
constexpr uint32_t elementSize_f = 76;
constexpr uint32_t elementColour_f = 0;
constexpr uint32_t elementDrive_f = 4;
constexpr uint32_t elementRegister_f = 16;

// An enable bit written with the deferred flag set.
uint32_t bitWrite(const ledElementT &element, uint32_t lit)
{
    return RegisterIfaceWrite(element.registerIndex, TRUE, lit) == REGISTER_STATUS_SUCCESS
               ? LED_DONE
               : LED_FAILURE;
}

// The descriptor's rules over its elements: singleLit, wholeRelease and
// states 0 to 2.
bool vectorValid(const ledDescriptorT &descriptor, const ledVectorT &vector)
{
    uint32_t lit = 0;
    uint32_t released = 0;
    for (uint32_t element = 0; element < descriptor.elementCount; ++element) {
        if (vector[element] > LED_ELEMENT_RELEASED)
            return false;
        lit += vector[element] == LED_ELEMENT_LIT ? 1 : 0;
        released += vector[element] == LED_ELEMENT_RELEASED ? 1 : 0;
    }
    if (descriptor.singleLit != 0 && lit > 1)
        return false;
    return descriptor.wholeRelease == 0 || released == 0 || released == descriptor.elementCount;
}

// One element's step from its applied state to the requested one; lighting
// an element first darkens every lit element at its index or later.
uint32_t elementStep(ledPhysicalT *physical, uint32_t index, uint32_t requested, bool *changed)
{
    const ledDescriptorT &descriptor = physical->descriptor;
    const uint32_t applied = physical->applied[index];
    if (applied == requested)
        return LED_DONE;
    const bool whole = descriptor.wholeRelease != 0;
    if (whole && (applied == LED_ELEMENT_RELEASED || requested == LED_ELEMENT_RELEASED))
        return LED_FAILURE;
    if (requested == LED_ELEMENT_LIT && applied == LED_ELEMENT_DARK)
        for (uint32_t later = index; later < descriptor.elementCount; ++later) {
            if (physical->applied[later] != LED_ELEMENT_LIT)
                continue;
            if (bitWrite(descriptor.elements[later], 0) != LED_DONE)
                return LED_FAILURE;
            physical->applied[later] = LED_ELEMENT_DARK;
        }
    const bool write = !(requested == LED_ELEMENT_RELEASED && applied == LED_ELEMENT_DARK);
    if (write && bitWrite(descriptor.elements[index], requested == LED_ELEMENT_LIT ? 1 : 0) !=
                     LED_DONE)
        return LED_FAILURE;
    physical->applied[index] = requested;
    *changed = true;
    return LED_DONE;
}

}  // namespace

void LedDescriptorDecode(const uint8_t *bytes, ledDescriptorT *descriptor)
{
    descriptor->elementCount = bytes[0] < LED_ELEMENTS ? bytes[0] : LED_ELEMENTS;
    descriptor->singleLit = UtlWireGetU32(bytes + singleLit_f);
    descriptor->wholeRelease = UtlWireGetU32(bytes + wholeRelease_f);
    for (uint32_t index = 0; index < LED_ELEMENTS; ++index) {
        const uint8_t *element = bytes + elementFirst_f + index * elementSize_f;
        descriptor->elements[index] = {UtlWireGetU32(element + elementColour_f),
                                       UtlWireGetU32(element + elementDrive_f),
                                       UtlWireGetU32(element + elementRegister_f)};
    }
}

ledDefinitionT *LedDefinitionFind(uint32_t id)
{
    const auto found = definitions_f.find(id);
    return found == definitions_f.end() ? nullptr : &found->second;
}

const std::map<uint32_t, ledDefinitionT> &LedDefinitions() { return definitions_f; }

uint32_t LedDefinitionAdd(const uint8_t *record)
{
    ledDefinitionT definition = {};
    definition.id = UtlWireGetU32(record + LED_RECORD_ID_OFFSET);
    LedDescriptorDecode(record + LED_RECORD_DESCRIPTOR_OFFSET, &definition.descriptor);
    // An LED is driven through its enable bits or one of the two channels.
    if (definition.descriptor.elements[0].drivePath > LED_DRIVE_CHANNEL_1)
        return LED_FAILURE;
    return definitions_f.emplace(definition.id, definition).second ? LED_DONE : LED_FAILURE;
}

void LedDefinitionRemove(uint32_t id) { definitions_f.erase(id); }

ledPhysicalT *LedPhysicalFind(uint32_t id)
{
    const auto found = physicals_f.find(id);
    return found == physicals_f.end() ? nullptr : &found->second;
}

uint32_t LedPhysicalCreate(const ledDefinitionT &definition)
{
    constexpr ledVectorT released = {LED_ELEMENT_RELEASED, LED_ELEMENT_RELEASED};
    const ledPhysicalT physical = {definition.id, definition.descriptor, nullptr, released, 0,
                                   released};
    return physicals_f.emplace(definition.id, physical).second ? LED_DONE : LED_FAILURE;
}

uint32_t LedPhysicalDelete(uint32_t id)
{
    const ledPhysicalT *physical = LedPhysicalFind(id);
    if (physical == nullptr)
        return LED_NOT_FOUND;
    if (physical->holder != nullptr)
        return LED_FAILURE;
    physicals_f.erase(id);
    return LED_DONE;
}

uint32_t LedPhysicalApply(ledPhysicalT *physical, const ledVectorT &vector)
{
    if (physical->testing != 0) {
        physical->normal = vector;
        return LED_DONE;
    }
    return LedPhysicalDrive(physical, vector);
}

uint32_t LedPhysicalDrive(ledPhysicalT *physical, const ledVectorT &vector)
{
    if (vector == physical->applied)
        return LED_UNCHANGED;
    const ledDescriptorT &descriptor = physical->descriptor;
    const bool valid = vectorValid(descriptor, vector);
    const uint32_t drivePath = descriptor.elements[0].drivePath;
    if (drivePath != LED_DRIVE_REGISTER) {
        LedStatusChannelSend(drivePath - LED_DRIVE_CHANNEL_0, physical->id,
                             descriptor.elementCount, vector);
        physical->applied = vector;
        return valid ? LED_DONE : LED_BAD_ARGUMENT;
    }
    bool changed = false;
    for (uint32_t index = 0; index < descriptor.elementCount; ++index) {
        const uint32_t status = elementStep(physical, index, vector[index], &changed);
        if (status != LED_DONE)
            return status;
    }
    return changed ? LED_DONE : LED_UNCHANGED;
}

namespace {

uint32_t definitionsRead()
{
    uint32_t index = UIS_INSTANCE_NONE;
    uint32_t next = UIS_INSTANCE_NONE;
    while (UisInfoLengthGet(LED_RECORD_CLASS, index, &next) == UIS_STATUS_SUCCESS) {
        uint8_t record[LED_RECORD_SIZE_BYTES] = {};
        if (UisComptGetConfig(LED_RECORD_CLASS, next, record, sizeof(record)) !=
                UIS_STATUS_SUCCESS ||
            LedDefinitionAdd(record) != LED_DONE)
            return LED_FAILURE;
        index = next;
    }
    for (auto &[id, definition] : definitions_f) {
        const uint32_t status = LedPhysicalCreate(definition);
        if (status != LED_DONE)
            return status;
        definition.enabled = 1;
    }
    return LED_DONE;
}

}  // namespace

// A load that fails keeps nothing of what it read.
uint32_t LedDefinitionsLoad()
{
    const uint32_t status = definitionsRead();
    if (status != LED_DONE) {
        definitions_f.clear();
        physicals_f.clear();
    }
    return status;
}

// LED_FAILURE when a logical LED still holds one of the physical LEDs.
uint32_t LedDefinitionsWithdraw()
{
    const bool held = std::any_of(physicals_f.begin(), physicals_f.end(),
                                  [](const auto &each) { return each.second.holder != nullptr; });
    definitions_f.clear();
    physicals_f.clear();
    return held ? LED_FAILURE : LED_DONE;
}
