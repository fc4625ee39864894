// Interface name readers.
#include "utlval.h"
#include "utlvalint.h"

#include "eth.h"
#include "ip.h"
#include "sysmod.h"
#include "utlstr.h"
#include "vlan.h"

namespace {

constexpr uint32_t LOCAL_INTERFACE_MAX = 15;
constexpr uint32_t VLAN_VID_SHIFT = 16;

// Reads a decimal at text[*position..end); false when there is none.
bool numberAt(const char *text, uint32_t end, uint32_t *position, uint32_t *value)
{
    const uint32_t start = *position;
    while (*position < end && utlValIsDigit(text[*position])) ++*position;
    const utlTokenT digits{text + start, *position - start};
    return utlCmdNumberGet(&digits, value) != 0;
}

// "vlan-NAME" up to "-", a space or end: the VID, 0 when unknown.
uint32_t vlanByName(const char *text, uint32_t end, uint32_t *position)
{
    char name[VLAN_NAME_MAX + 1];
    uint32_t length = 0;
    while (*position < end && text[*position] != '-' && text[*position] != ' ') {
        if (length == VLAN_NAME_MAX) return 0;
        name[length++] = text[(*position)++];
    }
    if (length == 0) return 0;
    name[length] = '\0';
    return vlanGetVidByName(name);
}

// The instance after an interface type at text[*position..end): with vlan,
// "-NAME" of a VLAN may stand for it; else a decimal. False when there is none.
bool instanceAt(const char *text, uint32_t end, bool vlan, uint32_t *position, uint32_t *instance)
{
    if (vlan && *position < end && text[*position] == '-') {
        ++*position;
        *instance = vlanByName(text, end, position);
        return *instance != 0;
    }
    return numberAt(text, end, position, instance);
}

const utlCmdPrefixT IP_INTERFACE_TYPES[] = {
    {"\003ETH", UTL_CMD_IF_ETH},   {"\003PPP", UTL_CMD_IF_PPP},     {"\004SLIP", UTL_CMD_IF_SLIP},
    {"\004VIRT", UTL_CMD_IF_VIRT}, {"\004VLAN", UTL_CMD_IF_VLAN},   {"\005LOCAL", UTL_CMD_IF_LOCAL},
    {nullptr, 0},
};

}  // namespace

const utlCmdIfTypeT utlCmdIfTypeTable_g[] = {
    {"eth", 3, 0x1, 0x200},     {"ppp", 3, 0x2, 0x800},     {"fr", 2, 0x4, 0x400},
    {"x25t", 4, 0x8, 0x2000},   {"x25c", 4, 0x20, 0},       {"virt", 4, 0x1000, 0x1000},
    {"vlan", 4, 0x4000, 0x8000}, {"bri", 3, 0x100, 0x500},  {"pri", 3, 0x2000, 0x0900},
    {"syn", 3, 0x200, 0x600},   {"asyn", 4, 0x400, 0x700},  {"slip", 4, 0x800, 0x4000},
    {nullptr, 0, 0, 0},
};

uint32_t utlCmdInterfaceGet(const utlTokenT *token, uint32_t *id, uint32_t *logical, bool check)
{
    const utlCmdPrefixT *type = utlCmdPrefixTableMatch(token, IP_INTERFACE_TYPES);
    if (type == nullptr || type->value == UTL_CMD_IF_PPP) return 0;
    const char *text = token->strPt;
    const uint32_t end = token->length;
    uint32_t position = static_cast<uint8_t>(type->keyword[0]);
    uint32_t instance = 0;
    uint32_t interfaceId = 0;
    if (!instanceAt(text, end, type->value == UTL_CMD_IF_VLAN, &position, &instance)) return 0;
    uint32_t logicalNumber = 0;
    if (position < end) {
        if (text[position] != '-' || type->value == UTL_CMD_IF_VIRT) return 0;
        ++position;
        if (!numberAt(text, end, &position, &logicalNumber) || position != end) return 0;
    }
    switch (type->value) {
    case UTL_CMD_IF_VLAN:
        if (instance >= VLAN_VID_LIMIT) return 0;
        interfaceId = UTL_CMD_IF_VLAN + (instance << VLAN_VID_SHIFT);
        break;
    case UTL_CMD_IF_LOCAL:
        if (instance == 0 || instance > LOCAL_INTERFACE_MAX || !ipLocalIntExists(instance)) return 0;
        interfaceId = UTL_CMD_IF_LOCAL;
        logicalNumber = instance;
        break;
    default:
        interfaceId = type->value + instance;
        break;
    }
    if (check) {
        uint32_t ifIndex = 0;
        if (type->value == UTL_CMD_IF_ETH && (instance >= ETH_INSTANCE_LIMIT || !ethGetIfIndex(instance, &ifIndex))) {
            return 0;
        }
        if (type->value == UTL_CMD_IF_VLAN && !vlanGetIfIndex(instance, &ifIndex)) return 0;
    }
    *id = interfaceId;
    *logical = logicalNumber;
    return 1;
}

uint32_t utlCmdIfTypeNameGet(const utlCmdIfTypeT *table, const char *text, uint32_t length, uint32_t masks[2],
                             uint32_t *id)
{
    if (table == nullptr) table = utlCmdIfTypeTable_g;
    for (; table->name != nullptr; ++table) {
        if (length < table->length) continue;
        bool same = true;
        for (uint32_t i = 0; i < table->length && same; ++i) same = utlValLower(text[i]) == table->name[i];
        if (!same) continue;
        uint32_t position = table->length;
        uint32_t instance = 0;
        if (!instanceAt(text, length, table->typeCode == UTL_CMD_IF_VLAN, &position, &instance)) return 0;
        if (table->name[0] == 'f' && position < length && text[position] == '.') {
            ++position;
            uint32_t circuit = 0;
            if (!numberAt(text, length, &position, &circuit)) return 0;
        }
        if (position != length) return 0;
        masks[0] = 0;
        masks[1] = table->mask1;
        *id = table->typeCode == UTL_CMD_IF_VLAN ? UTL_CMD_IF_VLAN + (instance << VLAN_VID_SHIFT)
                                                  : table->typeCode + instance;
        return 1;
    }
    return 0;
}

uint32_t utlCmdIfOrNumberGet(const utlTokenT *token, uint32_t *out)
{
    uint32_t number = 0;
    if (utlCmdNumberGet(token, &number)) {
        if (number == 0 || number > ifIndexHighest_g) return 0;
        *out = number;
        return 1;
    }
    if (token->length <= 3 || utlValLower(token->strPt[0]) != 'e' || utlValLower(token->strPt[1]) != 't' ||
        utlValLower(token->strPt[2]) != 'h') {
        return 0;
    }
    const utlTokenT instanceText{token->strPt + 3, token->length - 3};
    uint32_t instance = 0;
    uint32_t ifIndex = 0;
    if (!utlCmdNumberGet(&instanceText, &instance) || instance >= ETH_INSTANCE_LIMIT) return 0;
    if (!ethGetIfIndex(instance, &ifIndex)) return 0;
    *out = ifIndex;
    return 1;
}
