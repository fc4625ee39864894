// The page engine's small text services: content types, the bounded
// substring test, number, network-address and VLAN-id readers, the names
// of privileges and character classes, and list searches by key.
#include <cstring>

#include "guitext.h"
#include "ipgip.h"
#include "utlval.h"

namespace {

// Content types by extension (up to three characters): a table of the
// stored layout, ended by an entry whose first byte is 0.
struct contentTypeT {
    char extension[4];
    char type[30];
};
constexpr contentTypeT contentTypes_f[] = {
    {"au", "audio/basic"},   {"snd", "audio/basic"},
    {"wav", "audio/wav"},    {"mp3", "audio/wav"},
    {"gif", "image/gif"},    {"jpg", "image/jpeg"},
    {"jpe", "image/jpeg"},   {"png", "image/png"},
    {"txt", "text/plain"},   {"css", "text/css"},
    {"js", "application/x-javascript"}, {"pdf", "application/pdf"},
    {"doc", "application/msword"},      {"mpg", "video/mpeg"},
    {"mpe", "video/mpeg"},   {"ico", "image/x-icon"},
    {"", ""},
};
static_assert(sizeof(contentTypeT) == 34);

constexpr char DEFAULT_CONTENT_TYPE[] = "text/plain";

struct nameEntryT {
    const char *name;
    uint32_t key;
};
constexpr nameEntryT privilegeNames_f[] = {
    {"User", GUI_PRIVILEGE_USER},
    {"Manager", GUI_PRIVILEGE_MANAGER},
    {"Sec. Officer", GUI_PRIVILEGE_SECURITY_OFFICER},
    {nullptr, 0},
};
constexpr nameEntryT charClassNames_f[] = {
    {"All", GUI_CHAR_CLASS_ALL},
    {"Digit", GUI_CHAR_CLASS_DIGIT},
    {"Printable Character", GUI_CHAR_CLASS_PRINTABLE},
    {nullptr, 0},
};

const char *nameFind_f(const nameEntryT *table, uint32_t key)
{
    for (; table->name != nullptr; ++table)
        if (table->key == key)
            return table->name;
    return nullptr;
}

utlTokenT token_f(const char *text)
{
    return utlTokenT{text, static_cast<uint32_t>(std::strlen(text))};
}

}  // namespace

const char *guiContentTypeGet(const char *fileName)
{
    if (fileName == nullptr)
        return DEFAULT_CONTENT_TYPE;
    // A name without a token ("", ".") still opens a tokenization, which
    // must end here; one that could not open must not end the caller's.
    const uint32_t depth = guiTokenDepthGet();
    const char *first = guiTokenGet(fileName, ".", GUI_TOKEN_RUNS);
    if (guiTokenDepthGet() == depth)
        return DEFAULT_CONTENT_TYPE;
    const char *type = DEFAULT_CONTENT_TYPE;
    const char *extension = first != nullptr ? guiTokenGet(nullptr, ".", GUI_TOKEN_RUNS) : nullptr;
    if (extension != nullptr) {
        for (const contentTypeT *entry = contentTypes_f; entry->extension[0] != '\0'; ++entry) {
            if (std::strncmp(entry->extension, extension, 3) == 0) {
                type = entry->type;
                break;
            }
        }
    }
    guiTokenGet(nullptr, nullptr, GUI_TOKEN_END);
    return type;
}

uint32_t guiTextContains(const char *text, uint32_t length, const char *needle)
{
    if (text == nullptr || needle == nullptr)
        return 0;
    const size_t size = std::strlen(needle);
    if (size > length)
        return 0;
    for (uint32_t at = 0; at + size <= length; ++at)
        if (std::memcmp(text + at, needle, size) == 0)
            return 1;
    return 0;
}

uint32_t guiNumberGet(const char *text, uint32_t *out)
{
    if (text == nullptr || out == nullptr)
        return 0;
    const utlTokenT token = token_f(text);
    uint32_t value = 0;
    if (utlCmdNumberGet(&token, &value) == 0)
        return 0;
    *out = value;
    return 1;
}

uint32_t guiNumberCompare(const char *a, const char *b, uint32_t op)
{
    uint32_t left = 0;
    uint32_t right = 0;
    if (guiNumberGet(a, &left) == 0 || guiNumberGet(b, &right) == 0)
        return 0;
    if (op == GUI_NUMBER_LESS)
        return left < right ? 1 : 0;
    if (op == GUI_NUMBER_GREATER)
        return left > right ? 1 : 0;
    return left == right ? 1 : 0;
}

uint32_t guiNetworkAddressCheck(const char *address, const char *mask)
{
    if (address == nullptr || mask == nullptr)
        return 0;
    const utlTokenT addressToken = token_f(address);
    const utlTokenT maskToken = token_f(mask);
    uint32_t network = 0;
    uint32_t bits = 0;
    if (utlCmdIpAddrGet(&addressToken, &network) == 0 || utlCmdIpAddrGet(&maskToken, &bits) == 0)
        return 0;
    if (ipAddrMaskIsValid(network, bits) == 0)
        return 0;
    return (network & bits) == network ? 1 : 0;
}

uint32_t guiVlanIdGet(const char *text, uint32_t *out)
{
    guiNumberGet(text, out);
    *out &= 0xFFF;
    return *out;
}

const char *guiPrivilegeName(uint32_t privilege)
{
    return nameFind_f(privilegeNames_f, privilege);
}

const char *guiCharClassName(uint32_t mask)
{
    return nameFind_f(charClassNames_f, mask);
}

uintptr_t guiListFindByKey(utlListT list, uint32_t a, uint32_t b, uint32_t c)
{
    guiListKeyT key{a, b, c};
    return utlListFindMatch(list, reinterpret_cast<uintptr_t>(&key));
}

uintptr_t guiListRemoveByKey(utlListT list, uint32_t a, uint32_t b, uint32_t c)
{
    guiListKeyT key{a, b, c};
    return utlListFindRemove(list, reinterpret_cast<uintptr_t>(&key));
}
