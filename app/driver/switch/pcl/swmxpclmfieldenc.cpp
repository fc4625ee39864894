// A match-field slot as the value and mask of its kit field in a PCE: the
// processor's flags from the number the slot holds, every other field
// from its bytes in frame order with the mask turned round (the kit's set
// mask bit is a bit not compared) and the bits the field leaves out of its
// byte cleared.
#include "swmxpclmfield.h"

namespace {

constexpr uint32_t CODE_ROUTED = 0;
constexpr uint32_t CODE_INLIF = 1;
constexpr uint32_t CODE_MAC_DA_KNOWN = 3;
constexpr uint32_t CODE_L2_BYTES16 = 10;
constexpr uint32_t CODE_IPV4_HEADER_LENGTH = 19;
constexpr uint32_t CODE_IPV4_SOURCE = 23;
constexpr uint32_t CODE_IPV4_DESTINATION = 24;
constexpr uint32_t CODE_IPX_PACKET_TYPE = 28;
constexpr uint32_t CODE_IPX_NETWORK = 29;
constexpr uint32_t CODE_IPX_DSOCKET = 30;
constexpr uint32_t CODE_IPX_SSOCKET = 31;
constexpr uint32_t CODE_L3_BYTE8 = 35;
constexpr uint32_t CODE_L3_BYTE24 = 36;
constexpr uint32_t MAC_DA_TYPES = 4;
constexpr uint8_t LOW_NIBBLE = 0x0F;
// An IPX field applies to other Ethernet frames alone.
constexpr uint32_t IPX_SUB_TYPES = 0xFFFFFFC0;

uint32_t numberOf_f(const uint8_t *bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The first `width` bytes of the slot, the mask turned round.
void bytesCopy_f(const pclMatchFieldT &slot, uint32_t width, pceFilterFieldT *field)
{
    for (uint32_t n = 0; n < width; ++n) {
        field->value[n] = slot.value[n];
        field->mask[n] = static_cast<uint8_t>(~slot.mask[n]);
    }
}

void numberByteSet_f(uint32_t number, pceFilterFieldT *field)
{
    field->value[0] = static_cast<uint8_t>(number);
    field->mask[0] = 0;
}

}  // namespace

bool swmxPclFilterFieldEncode(const pclMatchFieldT &slot, pceFilterFieldT *field, uint32_t *pktTypeSet)
{
    const uint32_t number = numberOf_f(slot.value);
    switch (slot.fieldType) {
    case CODE_ROUTED:
        numberByteSet_f(number == 1 ? 1 : 0, field);
        return true;
    case CODE_INLIF: {
        const uint32_t mask = ~numberOf_f(slot.mask);
        field->value[0] = static_cast<uint8_t>(number >> 8);
        field->value[1] = static_cast<uint8_t>(number);
        field->mask[0] = static_cast<uint8_t>(mask >> 8);
        field->mask[1] = static_cast<uint8_t>(mask);
        return true;
    }
    case SWMX_PCL_CODE_MAC_DA_TYPE:
        numberByteSet_f(number < MAC_DA_TYPES ? number : 0, field);
        return true;
    case CODE_MAC_DA_KNOWN:
        // The slot's 0 is a known destination.
        numberByteSet_f(number == 0 ? 1 : 0, field);
        return true;
    case SWMX_PCL_CODE_MAC_DA:
    case SWMX_PCL_CODE_MAC_SA:
        bytesCopy_f(slot, 6, field);
        return true;
    case SWMX_PCL_CODE_ETHERTYPE:
    case CODE_L2_BYTES16:
    case SWMX_PCL_CODE_L4_SPORT:
    case SWMX_PCL_CODE_L4_DPORT:
        bytesCopy_f(slot, 2, field);
        return true;
    case SWMX_PCL_CODE_VID:
        bytesCopy_f(slot, 2, field);
        field->value[0] &= LOW_NIBBLE;
        field->mask[0] &= LOW_NIBBLE;
        return true;
    case CODE_IPV4_HEADER_LENGTH:
        bytesCopy_f(slot, 1, field);
        field->value[0] &= LOW_NIBBLE;
        field->mask[0] &= LOW_NIBBLE;
        return true;
    case CODE_IPV4_SOURCE:
    case CODE_IPV4_DESTINATION:
        bytesCopy_f(slot, 4, field);
        return true;
    case CODE_IPX_PACKET_TYPE:
        bytesCopy_f(slot, 1, field);
        *pktTypeSet &= IPX_SUB_TYPES;
        return true;
    case CODE_IPX_NETWORK:
        bytesCopy_f(slot, 4, field);
        *pktTypeSet &= IPX_SUB_TYPES;
        return true;
    case CODE_IPX_DSOCKET:
    case CODE_IPX_SSOCKET:
        bytesCopy_f(slot, 2, field);
        *pktTypeSet &= IPX_SUB_TYPES;
        return true;
    case CODE_L3_BYTE8:
    case CODE_L3_BYTE24:
        return false;
    default:
        bytesCopy_f(slot, 1, field);
        return true;
    }
}
