// An option value as SHOW DHCP POLICY shows it (lists and strings wrapped
// before column 80 under their first character) and as the configuration
// output writes it (lists joined by commas, strings in double quotes).
#include <cstring>

#include "dhcpcmd.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t WRAP_COLUMN_f = 80;
constexpr uint32_t LIST_START_MAX_f = 64;    // an address list starting later is not shown
constexpr uint32_t STRING_START_MAX_f = 72;  // nor a string starting later
constexpr uint32_t ADDRESS_BYTES_f = 4;
constexpr uint32_t MTU_BYTES_f = 2;
constexpr uint32_t NODE_TYPE_CODE_f = 46;
constexpr uint32_t NODE_TYPE_H_f = 8;
constexpr uint32_t TOKEN_SIZE_f = 40;

uint32_t address_f(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// A display token that is never split: on a new line under `start` when
// it does not fit before the wrap column.
uint32_t tokenPrint_f(utlPrintHandleT out, const char *token, uint32_t start, uint32_t column)
{
    const auto length = static_cast<uint32_t>(std::strlen(token));
    if (column > start && column + length > WRAP_COLUMN_f) {
        utlPrint(out, "\r\n%r", ' ', static_cast<int32_t>(start));
        column = start;
    }
    utlPrint(out, "%s", token);
    return column + length;
}

// Addresses, or pairs of them: "%I  " or "%I:%I  " each in the display,
// all joined by "," in the configuration.
uint32_t addressesPrint_f(utlPrintHandleT out, const uint8_t *bytes, uint32_t length, uint32_t perToken,
                          uint32_t form, uint32_t column)
{
    const uint32_t count = length / ADDRESS_BYTES_f;
    if (form == DHCP_FORM_CONFIG) {
        for (uint32_t i = 0; i < count; ++i)
            column += utlPrint(out, i == 0 ? "%I" : ",%I", address_f(bytes + i * ADDRESS_BYTES_f), 0);
        return column;
    }
    if (column > LIST_START_MAX_f)
        return column;
    const uint32_t start = column;
    for (uint32_t i = 0; i < count; i += perToken) {
        char token[TOKEN_SIZE_f];
        const uint32_t first = address_f(bytes + i * ADDRESS_BYTES_f);
        if (perToken == 2 && i + 1 < count)
            utlSprint(token, "%I:%I  ", first, 0, address_f(bytes + (i + 1) * ADDRESS_BYTES_f), 0);
        else
            utlSprint(token, "%I  ", first, 0);
        column = tokenPrint_f(out, token, start, column);
    }
    return column;
}

uint32_t stringPrint_f(utlPrintHandleT out, const char *text, uint32_t form, uint32_t column)
{
    if (form == DHCP_FORM_CONFIG)
        return column + utlPrint(out, "\"%s\"", text);
    if (column > STRING_START_MAX_f)
        return column;
    const uint32_t start = column;
    auto left = static_cast<uint32_t>(std::strlen(text));
    while (left > 0) {
        if (column >= WRAP_COLUMN_f) {
            utlPrint(out, "\r\n%r", ' ', static_cast<int32_t>(start));
            column = start;
        }
        const uint32_t room = WRAP_COLUMN_f - column;
        const uint32_t chunk = left < room ? left : room;
        utlPrint(out, "%w", text, chunk);
        text += chunk;
        left -= chunk;
        column += chunk;
    }
    return column;
}

uint32_t mtuPrint_f(utlPrintHandleT out, const uint8_t *bytes, uint32_t length, uint32_t form, uint32_t column)
{
    const char *separator = form == DHCP_FORM_CONFIG ? "," : " ";
    for (uint32_t i = 0; i + 1 < length; i += MTU_BYTES_f) {
        const uint32_t value = static_cast<uint32_t>(bytes[i]) << 8 | bytes[i + 1];
        column += utlPrint(out, "%s%u", i == 0 ? "" : separator, value);
    }
    return column;
}

uint32_t switchPrint_f(utlPrintHandleT out, uint32_t code, uint32_t value, uint32_t column)
{
    if (code == NODE_TYPE_CODE_f && value != 1 && value != 2 && value != 4)
        value = NODE_TYPE_H_f;
    const char *keyword = utlCmdKeywordNameGet(value, dhcpCmdSwitchTable(code));
    if (keyword == nullptr)
        return column + utlPrint(out, "%u", value);
    return column + utlPrint(out, "%z", keyword);
}

uint32_t numberOf_f(const dhcpOptionValueT &value, dhcpOptionStoreT store)
{
    switch (store) {
    case DHCP_STORE_U16:
        return value.u16;
    case DHCP_STORE_U8:
        return value.u8;
    default:
        return value.u32;
    }
}

}  // namespace

uint32_t dhcpCmdValuePrint(utlPrintHandleT out, const dhcpPolicyT *supplier, uint32_t code, uint32_t form,
                           uint32_t column)
{
    const dhcpOptionInfoT &info = dhcpOptionInfo_g[code];
    const dhcpOptionValueT &value = supplier->value[code];
    const uint32_t length = supplier->optionLength[code];
    switch (info.kind) {
    case DHCP_KIND_ADDRESS:
        column += utlPrint(out, "%I", value.u32, 0);
        if (code == DHCP_SLOT_SERVER && form == DHCP_FORM_DISPLAY)
            column += utlPrint(out, "  ");
        return column;
    case DHCP_KIND_SIGNED:
        if (value.s32 < 0)
            return column + utlPrint(out, "-%u", 0u - static_cast<uint32_t>(value.s32));
        return column + utlPrint(out, "%u", static_cast<uint32_t>(value.s32));
    case DHCP_KIND_TIME:
        if (code == DHCP_OPT_LEASE_TIME && value.u32 == DHCP_LEASE_INFINITE)
            return column + utlPrint(out, "infinity");
        return column + utlPrint(out, "%u", value.u32);
    case DHCP_KIND_SWITCH:
        return switchPrint_f(out, code, numberOf_f(value, info.store), column);
    case DHCP_KIND_LIST:
        return addressesPrint_f(out, value.copy, length, 1, form, column);
    case DHCP_KIND_PAIRS:
        return addressesPrint_f(out, value.copy, length, 2, form, column);
    case DHCP_KIND_STRING:
        return stringPrint_f(out, reinterpret_cast<const char *>(value.copy), form, column);
    case DHCP_KIND_MTU_LIST:
        return mtuPrint_f(out, value.copy, length, form, column);
    default:
        return column + utlPrint(out, "%u", numberOf_f(value, info.store));
    }
}
