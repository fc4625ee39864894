// Reading one received LDAPMessage from its buffer chain: the message id,
// the operation, an LDAPResult's code and texts, or a search entry's first
// value of its first attribute. Every length is checked against the
// element that holds it before anything is read or copied.
#include <cstring>

#include "ldapint.h"
#include "mono.h"
#include "utlasn1.h"

namespace {

inline constexpr uint32_t HEADER_MAX_f = 6;  // tag, long-form octet and four length octets
inline constexpr uint32_t INTEGER_MAX_f = 4;

// One element: its tag, where its content starts and how long it is.
struct elementT {
    uint32_t tag;
    uint32_t content;  // offset of the content in the chain
    uint32_t length;
    uint32_t end() const { return content + length; }
};

// The element at `at`, which must end by `limit`.
bool element_f(const switchPktT *chain, uint32_t at, uint32_t limit, elementT *element)
{
    if (at >= limit)
        return false;
    uint8_t header[HEADER_MAX_f];
    const uint32_t available = limit - at < HEADER_MAX_f ? limit - at : HEADER_MAX_f;
    if (available < 2 || !ldapChainCopy(chain, at, header, available))
        return false;
    // High tag numbers do not occur in LDAP.
    if ((header[0] & UTL_ASN1_TAG_NUMBER_MASK) == UTL_ASN1_TAG_NUMBER_MASK)
        return false;
    uint32_t size = 2;
    uint32_t length = header[1];
    if (header[1] >= 0x80) {
        const uint32_t count = header[1] & 0x7Fu;
        if (count == 0 || count > 4 || available < 2 + count)
            return false;
        size += count;
        length = utlAsn1LengthDecode(header + 1, available - 1);
    }
    if (static_cast<uint64_t>(at) + size + length > limit)
        return false;
    *element = elementT{header[0], at + size, length};
    return true;
}

// A small non-negative INTEGER or ENUMERATED content.
bool number_f(const switchPktT *chain, const elementT &element, uint32_t *value)
{
    uint8_t bytes[INTEGER_MAX_f];
    if (element.length == 0 || element.length > INTEGER_MAX_f ||
        !ldapChainCopy(chain, element.content, bytes, element.length))
        return false;
    const int32_t decoded = utlAsn1IntValueDecode(bytes, element.length);
    if (decoded < 0)
        return false;
    *value = static_cast<uint32_t>(decoded);
    return true;
}

// A text element copied into a session field (cut to 255 characters); the
// info points to it, or to none when it is empty.
const char *text_f(const switchPktT *chain, const elementT &element, char *field)
{
    const uint32_t kept = element.length < LDAP_RESULT_TEXT_MAX ? element.length : LDAP_RESULT_TEXT_MAX;
    ldapChainCopy(chain, element.content, reinterpret_cast<uint8_t *>(field), kept);
    field[kept] = '\0';
    return kept != 0 ? field : nullptr;
}

bool resultTag_f(uint32_t tag)
{
    return tag == 0x61 || tag == 0x65 || tag == 0x67 || tag == 0x69 || tag == 0x6b || tag == 0x6d || tag == 0x6f;
}

// LDAPResult { resultCode, matchedDN, errorMessage }.
uint32_t result_f(ldapResultInfoT *info, ldapSessionT *session, const elementT &operation)
{
    const switchPktT *chain = info->value;
    elementT code{};
    elementT matched{};
    elementT error{};
    uint32_t value = 0;
    if (!element_f(chain, operation.content, operation.end(), &code) || !number_f(chain, code, &value) ||
        !element_f(chain, code.end(), operation.end(), &matched) ||
        !element_f(chain, matched.end(), operation.end(), &error))
        return LDAP_RC_PROTOCOL_ERROR;
    info->resultCode = value;
    info->matchedDN = text_f(chain, matched, session->matchedDN);
    info->errorMessage = text_f(chain, error, session->errorMessage);
    monoAppBufferChainFree(info->value);
    info->value = nullptr;
    return 0;
}

constexpr const char *NOT_FOUND_f = "The Requested Attribute was not found.";

// SearchResultEntry { objectName, attributes SEQUENCE OF { type, vals SET OF value } }:
// the chain narrowed to the first value of the first attribute.
uint32_t entry_f(ldapResultInfoT *info, const elementT &operation)
{
    const switchPktT *chain = info->value;
    elementT name{};
    elementT attributes{};
    if (!element_f(chain, operation.content, operation.end(), &name) ||
        !element_f(chain, name.end(), operation.end(), &attributes))
        return LDAP_RC_PROTOCOL_ERROR;
    info->resultCode = LDAP_RC_MORE_RESULTS;
    elementT attribute{};
    elementT type{};
    elementT values{};
    elementT first{};
    if (attributes.length == 0) {
        info->resultCode = LDAP_RC_NO_RESULTS;
        info->errorMessage = NOT_FOUND_f;
        monoAppBufferChainFree(info->value);
        info->value = nullptr;
        return 0;
    }
    if (!element_f(chain, attributes.content, attributes.end(), &attribute) ||
        !element_f(chain, attribute.content, attribute.end(), &type) ||
        !element_f(chain, type.end(), attribute.end(), &values))
        return LDAP_RC_PROTOCOL_ERROR;
    if (values.length == 0) {
        // An attribute listed without a value delivers none.
        monoAppBufferChainFree(info->value);
        info->value = nullptr;
        return 0;
    }
    if (!element_f(chain, values.content, values.end(), &first))
        return LDAP_RC_PROTOCOL_ERROR;
    info->value = ldapChainNarrow(info->value, first.content, first.length);
    return 0;
}

}  // namespace

uint32_t ldap_DecodeResultInfo(ldapResultInfoT *info)
{
    const switchPktT *chain = info->value;
    if (chain == nullptr)
        return LDAP_RC_PROTOCOL_ERROR;
    const uint32_t total = ldapChainLength(chain);
    elementT message{};
    elementT id{};
    elementT operation{};
    uint32_t requestId = 0;
    if (!element_f(chain, 0, total, &message) || message.tag != UTL_ASN1_SEQUENCE ||
        !element_f(chain, message.content, message.end(), &id) || !number_f(chain, id, &requestId) ||
        !element_f(chain, id.end(), message.end(), &operation))
        return LDAP_RC_PROTOCOL_ERROR;
    info->requestId = requestId;
    info->operation = operation.tag;
    const ldapRequestT *request = ldapRequestFind(requestId);
    if (request == nullptr || request->session == nullptr || request->session->state != LDAP_SESSION_OPEN)
        return LDAP_RC_INVALID_REQUEST;
    if (resultTag_f(operation.tag))
        return result_f(info, request->session, operation);
    if (operation.tag == LDAP_OP_SEARCH_ENTRY)
        return entry_f(info, operation);
    return LDAP_RC_PROTOCOL_ERROR;
}
