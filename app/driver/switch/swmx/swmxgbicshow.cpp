// The port show's transceiver displays: the module's serial ID as the
// port's buffer holds it, field by field in the SFP or XFP layout, and the
// module's registers as the transceiver service prints them; and the SFP
// serial-ID fields by attribute id. Every field is read within its width
// and within the buffer: a text need not end in a zero byte.
#include <algorithm>
#include <array>
#include <iterator>

#include "swmxgbicint.h"

namespace {

enum formT : uint8_t { NUMBER, CODE, HEX, TEXT };

struct fieldT {
    const char *label;
    uint8_t dots;
    uint8_t at;
    uint8_t length;
    formT form;
};

constexpr fieldT SFP_FIELDS[] = {
    {"Id", 15, 0, 1, NUMBER},
    {"Ext. Id", 10, 1, 1, NUMBER},
    {"Connector", 8, 2, 1, NUMBER},
    {"Txer", 13, 3, 8, HEX},
    {"Encoding", 9, 11, 1, CODE},
    {"Bit rate", 9, 12, 1, NUMBER},
    {"Length(9u1)", 6, 14, 1, NUMBER},
    {"Length(9u2)", 6, 15, 1, NUMBER},
    {"Length(50u)", 6, 16, 1, NUMBER},
    {"Length62dot5u)", 3, 17, 1, NUMBER},
    {"LengthCopper", 5, 18, 1, NUMBER},
    {"VendorName", 7, 20, 16, TEXT},
    {"VendorOui", 8, 37, 3, HEX},
    {"VendorPart", 7, 40, 16, TEXT},
    {"VendorRevision", 3, 56, 4, TEXT},
    {"CC Base", 10, 63, 1, CODE},
    {"Options", 10, 64, 2, HEX},
    {"Max bit margin", 3, 66, 1, NUMBER},
    {"Min bit margin", 3, 67, 1, NUMBER},
    {"VendorSerial", 5, 68, 16, TEXT},
    {"VendorDate", 7, 84, 8, HEX},
    {"CC Ext", 11, 95, 1, CODE},
    {"VendorSpecific", 3, 96, 32, HEX},
};

constexpr fieldT XFP_FIELDS[] = {
    {"Id", 15, 0, 1, NUMBER},
    {"Ext. Id", 10, 1, 1, NUMBER},
    {"Connector", 8, 2, 1, NUMBER},
    {"Txer", 13, 3, 8, HEX},
    {"Encoding", 9, 11, 1, CODE},
    {"Bit rate min", 5, 12, 1, NUMBER},
    {"Bit rate max", 5, 13, 1, NUMBER},
    {"Length(SMF)", 6, 14, 1, NUMBER},
    {"Length(EBM)", 6, 15, 1, NUMBER},
    {"Length(50u)", 6, 16, 1, NUMBER},
    {"Length62dot5u)", 3, 17, 1, NUMBER},
    {"LengthCopper", 5, 18, 1, NUMBER},
    {"DeviceTech", 7, 19, 1, NUMBER},
    {"VendorName", 7, 20, 16, TEXT},
    {"CdrSupport", 7, 37, 1, NUMBER},
    {"VendorOui", 8, 38, 3, HEX},
    {"VendorPart", 7, 41, 16, TEXT},
    {"VendorRevision", 3, 58, 4, TEXT},
    {"Wavelength", 7, 61, 2, HEX},
    {"WavelengthTol", 4, 63, 2, HEX},
    {"MaxCaseTemp", 6, 65, 1, NUMBER},
    {"CC Base", 10, 66, 1, CODE},
    {"PowerSupply", 6, 67, 2, HEX},
    {"VendorSn", 9, 71, 16, TEXT},
    {"DateCode", 9, 88, 8, TEXT},
    {"DiagMonitorType", 2, 97, 1, CODE},
    {"EnhancedOpt", 6, 98, 1, CODE},
    {"AuxMonitor", 7, 99, 1, CODE},
    {"CC Ext", 11, 100, 1, CODE},
};

constexpr uint32_t TEXT_MAX = 32;

constexpr bool fieldsFit_f(const fieldT *fields, size_t count, uint32_t size)
{
    for (size_t i = 0; i < count; ++i)
        if (fields[i].at + fields[i].length > size || (fields[i].form == TEXT && fields[i].length > TEXT_MAX))
            return false;
    return true;
}
static_assert(fieldsFit_f(SFP_FIELDS, std::size(SFP_FIELDS), SWMX_XCVR_SFP_DATA));
static_assert(fieldsFit_f(XFP_FIELDS, std::size(XFP_FIELDS), SWMX_XCVR_XFP_DATA));

void line_f(utlPrintHandleT h, const uint8_t *data, uint32_t size, const fieldT &field)
{
    if (field.at + field.length > size)
        return;
    const uint8_t *bytes = data + field.at;
    utlPrint(h, "   %s %r ", field.label, '.', static_cast<uint32_t>(field.dots));
    switch (field.form) {
    case NUMBER:
        utlPrint(h, "%u", static_cast<uint32_t>(bytes[0]));
        break;
    case CODE:
        utlPrint(h, "%x", static_cast<uint32_t>(bytes[0]), 2);
        break;
    case HEX:
        for (uint32_t i = 0; i < field.length; ++i)
            utlPrint(h, "%x", static_cast<uint32_t>(bytes[i]), 2);
        break;
    case TEXT: {
        std::array<char, TEXT_MAX + 1> text{};
        uint32_t n = 0;
        while (n < field.length && n < TEXT_MAX && bytes[n] != 0) {
            text[n] = static_cast<char>(bytes[n]);
            ++n;
        }
        utlPrint(h, "%s", text.data());
        break;
    }
    }
    utlPrint(h, "\r\n");
}

struct attributeT {
    uint8_t at;
    uint8_t length;
};
// By attribute id: the SFF-8472 range; length 0 none (3 is the copper test).
constexpr attributeT ATTRIBUTES[] = {
    {0, 1},  {1, 1},  {2, 1},  {0, 0},  {11, 1}, {12, 1},  {0, 0},  {14, 1}, {15, 1},
    {16, 1}, {17, 1}, {18, 1}, {0, 0},  {20, 16}, {0, 0},  {37, 3}, {40, 16}, {56, 4},
    {0, 0},  {63, 1}, {64, 2}, {66, 1}, {67, 1}, {68, 16}, {84, 8}, {0, 0},  {95, 1},
};
constexpr uint32_t ATTRIBUTE_COPPER = 3;

}  // namespace

uint32_t SwmxXcvrShowSerialId(utlPrintHandleT handle, const switchPortT *port)
{
    const uint8_t *data = nullptr;
    uint32_t size = 0;
    const fieldT *fields = nullptr;
    size_t count = 0;
    if ((data = SwmxXcvrSfpData(port)) != nullptr) {
        size = SWMX_XCVR_SFP_DATA;
        fields = SFP_FIELDS;
        count = std::size(SFP_FIELDS);
    } else if ((data = SwmxXcvrXfpData(port)) != nullptr) {
        size = SWMX_XCVR_XFP_DATA;
        fields = XFP_FIELDS;
        count = std::size(XFP_FIELDS);
    } else {
        return 1;
    }
    utlPrint(handle, "\r\n   Transceiver Serial ID Information\r\n");
    for (size_t i = 0; i < count; ++i)
        line_f(handle, data, size, fields[i]);
    return 1;
}

void SwmxXcvrDisplayDeviceRegisters(utlPrintHandleT handle, const switchPortT *port)
{
    if (port == nullptr)
        return;
    switchTraceLine(SWMX_XCVR_TAG, "Transceiver management: reading port %P info\r\n", port->displayNum);
    const xcvrControlInfoT *record = port->xcvrControlInfoPt;
    if (record == nullptr) {
        swmxXcvrNoRecord(port);
        return;
    }
    if (record->handle == SWMX_XCVR_UNLINKED) {
        swmxXcvrNotLinked("SwmxXcvrDisplayDeviceRegisters", __LINE__, port);
        return;
    }
    const uint32_t status = swmxXcvrService_g.registersDisplay(static_cast<uint32_t>(record->handle), handle);
    if (status != 0 && status != SWMX_XCVR_NOT_AVAILABLE)
        switchTraceError("%s[%u]: port %P, could not display XCVR device registers\r\n",
                         "SwmxXcvrDisplayDeviceRegisters", __LINE__, port->displayNum);
}

uint32_t SwmxXcvrSfpAttributeGet(const switchPortT *port, uint32_t id, uint32_t *length, uint8_t *bytes,
                                 uint32_t size)
{
    if (port == nullptr || length == nullptr || bytes == nullptr || port->gbicPort == 0 ||
        port->xcvrIdentified == 0)
        return 0;
    const uint8_t *data = SwmxXcvrSfpData(port);
    if (data == nullptr || id >= std::size(ATTRIBUTES))
        return 0;
    if (id == ATTRIBUTE_COPPER) {
        if (size < 1)
            return 0;
        bytes[0] = static_cast<uint8_t>(SwmxXcvrMediaTypeIsCopper(port));
        *length = 1;
        return 1;
    }
    const attributeT &attribute = ATTRIBUTES[id];
    if (attribute.length == 0 || attribute.length > size || attribute.at + attribute.length > SWMX_XCVR_SFP_DATA)
        return 0;
    std::copy_n(data + attribute.at, attribute.length, bytes);
    *length = attribute.length;
    return 1;
}
