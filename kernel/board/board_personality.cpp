// The board personality image, written and read field by field at the
// offsets of its layout.
#include <cstring>

#include "board_personality.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t AT_VERSION = 0;
constexpr uint32_t AT_MAGIC = 1;
constexpr uint32_t AT_SERIAL = 2;
constexpr uint32_t AT_MANUFACTURER = 22;
constexpr uint32_t AT_YEAR = 23;
constexpr uint32_t AT_MONTH = 24;
constexpr uint32_t AT_BOARD_TYPE = 26;
constexpr uint32_t AT_PCB_REVISION = 28;
constexpr uint32_t AT_MAC = 30;
constexpr uint32_t AT_BOM_PCB = 36;
constexpr uint32_t AT_BOM_MAIN = 38;
constexpr uint32_t AT_PARTS = 40;
constexpr uint32_t PART_SIZE = 2 * BOARD_PERSONALITY_PART_TEXT;
constexpr uint32_t AT_OEM = 168;
constexpr uint32_t AT_FIS = 172;
constexpr uint32_t AT_CHECKSUM = 252;
constexpr uint32_t AT_HW_MOD_LEVEL = 254;
static_assert(AT_PARTS + BOARD_PERSONALITY_PARTS * PART_SIZE == AT_OEM);
static_assert(AT_HW_MOD_LEVEL + 2 == BOARD_PERSONALITY_IMAGE_SIZE);

template <typename elementT, size_t size>
void BytesPut(uint8_t *image, uint32_t at, const std::array<elementT, size> &field)
{
    static_assert(sizeof(elementT) == 1);
    std::memcpy(image + at, field.data(), size);
}

template <typename elementT, size_t size>
void BytesGet(const uint8_t *image, uint32_t at, std::array<elementT, size> *field)
{
    static_assert(sizeof(elementT) == 1);
    std::memcpy(field->data(), image + at, size);
}

}  // namespace

uint16_t BoardPersonalityChecksum(const uint8_t *image)
{
    uint16_t sum = 0;
    for (uint32_t index = 0; index < AT_CHECKSUM; ++index)
        sum = static_cast<uint16_t>(sum + image[index]);
    return static_cast<uint16_t>(~sum);
}

void BoardPersonalityEncode(const boardPersonalityImageT &fields, uint8_t *image)
{
    std::memset(image, 0, BOARD_PERSONALITY_IMAGE_SIZE);
    image[AT_VERSION] = fields.version;
    image[AT_MAGIC] = fields.magic;
    BytesPut(image, AT_SERIAL, fields.serialNumber);
    image[AT_MANUFACTURER] = fields.manufacturerId;
    image[AT_YEAR] = fields.manufacturedYear;
    image[AT_MONTH] = fields.manufacturedMonth;
    UtlWirePutU16(image + AT_BOARD_TYPE, fields.boardType);
    UtlWirePutU16(image + AT_PCB_REVISION, fields.pcbRevision);
    BytesPut(image, AT_MAC, fields.macAddress);
    BytesPut(image, AT_BOM_PCB, fields.bomRevPcb);
    BytesPut(image, AT_BOM_MAIN, fields.bomRevMain);
    for (uint32_t index = 0; index < BOARD_PERSONALITY_PARTS; ++index) {
        const uint32_t at = AT_PARTS + index * PART_SIZE;
        BytesPut(image, at, fields.part[index].name);
        BytesPut(image, at + BOARD_PERSONALITY_PART_TEXT, fields.part[index].revision);
    }
    UtlWirePutU16(image + AT_OEM, fields.oemIdentifier);
    BytesPut(image, AT_FIS, fields.fisNumber);
    UtlWirePutU16(image + AT_CHECKSUM, BoardPersonalityChecksum(image));
    UtlWirePutU16(image + AT_HW_MOD_LEVEL, fields.hwModLevel);
}

BOOL BoardPersonalityDecode(const uint8_t *image, boardPersonalityImageT *fields)
{
    *fields = {};
    fields->version = image[AT_VERSION];
    fields->magic = image[AT_MAGIC];
    BytesGet(image, AT_SERIAL, &fields->serialNumber);
    fields->manufacturerId = image[AT_MANUFACTURER];
    fields->manufacturedYear = image[AT_YEAR];
    fields->manufacturedMonth = image[AT_MONTH];
    fields->boardType = UtlWireGetU16(image + AT_BOARD_TYPE);
    fields->pcbRevision = UtlWireGetU16(image + AT_PCB_REVISION);
    BytesGet(image, AT_MAC, &fields->macAddress);
    BytesGet(image, AT_BOM_PCB, &fields->bomRevPcb);
    BytesGet(image, AT_BOM_MAIN, &fields->bomRevMain);
    for (uint32_t index = 0; index < BOARD_PERSONALITY_PARTS; ++index) {
        const uint32_t at = AT_PARTS + index * PART_SIZE;
        BytesGet(image, at, &fields->part[index].name);
        BytesGet(image, at + BOARD_PERSONALITY_PART_TEXT, &fields->part[index].revision);
    }
    fields->oemIdentifier = UtlWireGetU16(image + AT_OEM);
    BytesGet(image, AT_FIS, &fields->fisNumber);
    fields->checksum = UtlWireGetU16(image + AT_CHECKSUM);
    fields->hwModLevel = UtlWireGetU16(image + AT_HW_MOD_LEVEL);
    return fields->version == BOARD_PERSONALITY_VERSION &&
                   fields->magic == BOARD_PERSONALITY_MAGIC &&
                   fields->checksum == BoardPersonalityChecksum(image)
               ? TRUE
               : FALSE;
}
