// The match-field table: for every match-field code the key bytes it takes
// in a profile and a rule, and the kit field that carries it. Codes 0 to 7
// are the kit's own fields; codes 8 to 172 are the 165 user-defined fields
// 0x1A to 0xBE, each a byte run at an offset from the start of layer 2, 3,
// 4 or 5 of the frame. Codes 42 to 105 are layer-5 bytes 0 to 63 (L5BYTE
// matches), codes 106 to 172 layer-3 bytes 0 to 66 (EIPBYTE matches).
#include "swmxpclm.h"

namespace {

constexpr uint8_t L2 = SWMX_PCL_ANCHOR_L2;
constexpr uint8_t L3 = SWMX_PCL_ANCHOR_L3;
constexpr uint8_t L4 = SWMX_PCL_ANCHOR_L4;
constexpr uint8_t L5 = SWMX_PCL_ANCHOR_L5;

}  // namespace

const pclFieldTypeMapEntryT pclFieldTypeMap[SWMX_PCL_FIELD_CODES] = {
    {0, SWMX_PCL_KIT_ROUTED_OR_BRIDGED, 0, 0},      // 0: routed or bridged
    {2, SWMX_PCL_KIT_INLIF_INDEX, 0, 0},            // 1: ingress logical interface
    {0, SWMX_PCL_KIT_MAC_DA_TYPE, 0, 0},            // 2: destination MAC type
    {0, SWMX_PCL_KIT_MAC_DA_KNOWN, 0, 0},           // 3: destination MAC known or not
    {6, SWMX_PCL_KIT_MAC_DA, L2, 0},                // 4: destination MAC address
    {6, SWMX_PCL_KIT_MAC_SA, L2, 6},                // 5: source MAC address
    {2, SWMX_PCL_KIT_MAC_FIRST_ETHERTYPE, L2, 12},  // 6: layer-2 bytes 12-13
    {2, SWMX_PCL_KIT_VID, 0, 0},                    // 7: VLAN the packet is assigned to
    {1, 0x1A, L2, 14},                              // 8: layer-2 byte 14
    {1, 0x1B, L2, 15},                              // 9: layer-2 byte 15
    {2, 0x1C, L2, 16},                              // 10: layer-2 bytes 16-17
    {1, 0x1D, L2, 18},                              // 11: layer-2 byte 18
    {1, 0x1E, L2, 19},                              // 12: layer-2 byte 19
    {1, 0x1F, L2, 20},                              // 13: layer-2 byte 20
    {1, 0x20, L2, 21},                              // 14: layer-2 byte 21
    {1, 0x21, L2, 22},                              // 15: layer-2 byte 22
    {1, 0x22, L2, 23},                              // 16: layer-2 byte 23
    {1, 0x23, L2, 24},                              // 17: layer-2 byte 24
    {1, 0x24, L2, 25},                              // 18: layer-2 byte 25
    {1, 0x25, L3, 0},                               // 19: IPv4 header length (low four bits)
    {1, 0x26, L3, 1},                               // 20: IPv4 type of service
    {1, 0x27, L3, 6},                               // 21: IPv4 flags (top three bits)
    {1, 0x28, L3, 9},                               // 22: IPv4 protocol
    {4, 0x29, L3, 12},                              // 23: IPv4 source address
    {4, 0x2A, L3, 16},                              // 24: IPv4 destination address
    {2, 0x2B, L4, 0},                               // 25: source port; ICMP type and code; IGMP type
    {2, 0x2C, L4, 2},                               // 26: destination port
    {1, 0x2D, L4, 13},                              // 27: TCP flags (low six bits)
    {1, 0x38, L3, 5},                               // 28: IPX packet type
    {4, 0x39, L3, 6},                               // 29: IPX destination network
    {2, 0x3A, L3, 16},                              // 30: IPX destination socket
    {2, 0x3B, L3, 28},                              // 31: IPX source socket
    {1, 0x2E, L3, 0},                               // 32: IPv6 version and traffic class
    {1, 0x2F, L3, 1},                               // 33: IPv6 traffic class and flow label
    {1, 0x30, L3, 6},                               // 34: IPv6 next header
    {1, 0x31, L3, 8},                               // 35: layer-3 byte 8
    {1, 0x32, L3, 24},                              // 36: layer-3 byte 24
    {1, 0x33, L3, 40},                              // 37: source port high byte behind an IPv6 header
    {1, 0x34, L3, 41},                              // 38: source port low byte behind an IPv6 header
    {1, 0x35, L3, 42},                              // 39: destination port high byte behind an IPv6 header
    {1, 0x36, L3, 43},                              // 40: destination port low byte behind an IPv6 header
    {1, 0x37, L3, 53},                              // 41: TCP flags behind an IPv6 header (low six bits)
    // 42 to 105: layer-5 bytes 0 to 63.
    {1, 0x3C, L5, 0},
    {1, 0x3D, L5, 1},
    {1, 0x3E, L5, 2},
    {1, 0x3F, L5, 3},
    {1, 0x40, L5, 4},
    {1, 0x41, L5, 5},
    {1, 0x42, L5, 6},
    {1, 0x43, L5, 7},
    {1, 0x44, L5, 8},
    {1, 0x45, L5, 9},
    {1, 0x46, L5, 10},
    {1, 0x47, L5, 11},
    {1, 0x48, L5, 12},
    {1, 0x49, L5, 13},
    {1, 0x4A, L5, 14},
    {1, 0x4B, L5, 15},
    {1, 0x4C, L5, 16},
    {1, 0x4D, L5, 17},
    {1, 0x4E, L5, 18},
    {1, 0x4F, L5, 19},
    {1, 0x50, L5, 20},
    {1, 0x51, L5, 21},
    {1, 0x52, L5, 22},
    {1, 0x53, L5, 23},
    {1, 0x54, L5, 24},
    {1, 0x55, L5, 25},
    {1, 0x56, L5, 26},
    {1, 0x57, L5, 27},
    {1, 0x58, L5, 28},
    {1, 0x59, L5, 29},
    {1, 0x5A, L5, 30},
    {1, 0x5B, L5, 31},
    {1, 0x5C, L5, 32},
    {1, 0x5D, L5, 33},
    {1, 0x5E, L5, 34},
    {1, 0x5F, L5, 35},
    {1, 0x60, L5, 36},
    {1, 0x61, L5, 37},
    {1, 0x62, L5, 38},
    {1, 0x63, L5, 39},
    {1, 0x64, L5, 40},
    {1, 0x65, L5, 41},
    {1, 0x66, L5, 42},
    {1, 0x67, L5, 43},
    {1, 0x68, L5, 44},
    {1, 0x69, L5, 45},
    {1, 0x6A, L5, 46},
    {1, 0x6B, L5, 47},
    {1, 0x6C, L5, 48},
    {1, 0x6D, L5, 49},
    {1, 0x6E, L5, 50},
    {1, 0x6F, L5, 51},
    {1, 0x70, L5, 52},
    {1, 0x71, L5, 53},
    {1, 0x72, L5, 54},
    {1, 0x73, L5, 55},
    {1, 0x74, L5, 56},
    {1, 0x75, L5, 57},
    {1, 0x76, L5, 58},
    {1, 0x77, L5, 59},
    {1, 0x78, L5, 60},
    {1, 0x79, L5, 61},
    {1, 0x7A, L5, 62},
    {1, 0x7B, L5, 63},
    // 106 to 172: layer-3 bytes 0 to 66.
    {1, 0x7C, L3, 0},
    {1, 0x7D, L3, 1},
    {1, 0x7E, L3, 2},
    {1, 0x7F, L3, 3},
    {1, 0x80, L3, 4},
    {1, 0x81, L3, 5},
    {1, 0x82, L3, 6},
    {1, 0x83, L3, 7},
    {1, 0x84, L3, 8},
    {1, 0x85, L3, 9},
    {1, 0x86, L3, 10},
    {1, 0x87, L3, 11},
    {1, 0x88, L3, 12},
    {1, 0x89, L3, 13},
    {1, 0x8A, L3, 14},
    {1, 0x8B, L3, 15},
    {1, 0x8C, L3, 16},
    {1, 0x8D, L3, 17},
    {1, 0x8E, L3, 18},
    {1, 0x8F, L3, 19},
    {1, 0x90, L3, 20},
    {1, 0x91, L3, 21},
    {1, 0x92, L3, 22},
    {1, 0x93, L3, 23},
    {1, 0x94, L3, 24},
    {1, 0x95, L3, 25},
    {1, 0x96, L3, 26},
    {1, 0x97, L3, 27},
    {1, 0x98, L3, 28},
    {1, 0x99, L3, 29},
    {1, 0x9A, L3, 30},
    {1, 0x9B, L3, 31},
    {1, 0x9C, L3, 32},
    {1, 0x9D, L3, 33},
    {1, 0x9E, L3, 34},
    {1, 0x9F, L3, 35},
    {1, 0xA0, L3, 36},
    {1, 0xA1, L3, 37},
    {1, 0xA2, L3, 38},
    {1, 0xA3, L3, 39},
    {1, 0xA4, L3, 40},
    {1, 0xA5, L3, 41},
    {1, 0xA6, L3, 42},
    {1, 0xA7, L3, 43},
    {1, 0xA8, L3, 44},
    {1, 0xA9, L3, 45},
    {1, 0xAA, L3, 46},
    {1, 0xAB, L3, 47},
    {1, 0xAC, L3, 48},
    {1, 0xAD, L3, 49},
    {1, 0xAE, L3, 50},
    {1, 0xAF, L3, 51},
    {1, 0xB0, L3, 52},
    {1, 0xB1, L3, 53},
    {1, 0xB2, L3, 54},
    {1, 0xB3, L3, 55},
    {1, 0xB4, L3, 56},
    {1, 0xB5, L3, 57},
    {1, 0xB6, L3, 58},
    {1, 0xB7, L3, 59},
    {1, 0xB8, L3, 60},
    {1, 0xB9, L3, 61},
    {1, 0xBA, L3, 62},
    {1, 0xBB, L3, 63},
    {1, 0xBC, L3, 64},
    {1, 0xBD, L3, 65},
    {1, 0xBE, L3, 66},
};
