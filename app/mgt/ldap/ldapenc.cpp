// The four requests the client sends, each BER-encoded into one pool
// buffer and handed to the send queue: bind (version 2, simple), search,
// unbind and abandon.
#include <cstring>

#include "ldapint.h"
#include "mono.h"
#include "utlasn1.h"

namespace {

constexpr uint8_t FALSE_f = 0;

// Traces the request's start; a fresh pool buffer when the session is open
// (and the request `ready`), else nullptr and the caller returns 1.
switchPktT *begin_f(const ldapRequestT *request, const char *name, bool ready = true)
{
    ldapTrace("%s called\r\n", name);
    if (!ready || request->session == nullptr || request->session->state != LDAP_SESSION_OPEN)
        return nullptr;
    return ldapChainBufferNew();
}

// Sets the buffer's length to the message written: 0, or 83 (the buffer
// given back) when nothing was written or the message is too long.
uint32_t lengthSet_f(switchPktT *buffer, uint32_t written, const char *name)
{
    if (written == 0 || written > LDAP_REQUEST_OCTETS_MAX) {
        monoAppBufferFree(buffer);
        return LDAP_RC_ENCODING_ERROR;
    }
    buffer->length = static_cast<uint16_t>(written);
    buffer->totalLength = written;
    ldapTrace("%s:Wrote %u bytes to Send Buffer\r\n", name, written);
    return 0;
}

uint32_t queue_f(ldapRequestT *request, switchPktT *buffer, uint32_t secretOctets = 0)
{
    const uint32_t sent = ldap_SendRequest(request, buffer, secretOctets);
    if (sent != 0)
        monoAppBufferFree(buffer);
    return sent;
}

// Sets the buffer's length and queues it: 0, 83 or the send queue's code.
uint32_t send_f(ldapRequestT *request, switchPktT *buffer, uint32_t written, const char *name,
                uint32_t secretOctets = 0)
{
    const uint32_t encoded = lengthSet_f(buffer, written, name);
    return encoded != 0 ? encoded : queue_f(request, buffer, secretOctets);
}

uint32_t textLength_f(const char *text) { return static_cast<uint32_t>(std::strlen(text)); }

// The search request's elements up to and including its filter, then the
// attribute list; 0, 87 or 83.
uint32_t searchTree_f(utlAsn1TreeT *tree, const ldapRequestT *request, uint8_t (*numbers)[5], uint32_t *lengths)
{
    const ldapSessionT *session = request->session;
    const auto *base = reinterpret_cast<const uint8_t *>(request->baseObject);
    lengths[0] = ldapIntegerContent(numbers[0], request->requestId);
    lengths[1] = ldapIntegerContent(numbers[1], static_cast<uint32_t>(request->scope));
    lengths[2] = ldapIntegerContent(numbers[2], session->derefAliases);
    lengths[3] = ldapIntegerContent(numbers[3], session->sizeLimit);
    lengths[4] = ldapIntegerContent(numbers[4], session->timeLimit);
    utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
    utlAsn1TreeAdd(tree, UTL_ASN1_INTEGER, numbers[0], lengths[0], 0);
    utlAsn1TreeAdd(tree, LDAP_TAG_SEARCH_REQUEST, nullptr, 0, 1);
    utlAsn1TreeAdd(tree, UTL_ASN1_OCTET_STRING, base, textLength_f(request->baseObject), 0);
    utlAsn1TreeAdd(tree, UTL_ASN1_ENUMERATED, numbers[1], lengths[1], 0);
    utlAsn1TreeAdd(tree, UTL_ASN1_ENUMERATED, numbers[2], lengths[2], 0);
    utlAsn1TreeAdd(tree, UTL_ASN1_INTEGER, numbers[3], lengths[3], 0);
    utlAsn1TreeAdd(tree, UTL_ASN1_INTEGER, numbers[4], lengths[4], 0);
    utlAsn1TreeAdd(tree, UTL_ASN1_BOOLEAN, &FALSE_f, 1, 0);
    const uint32_t filtered =
        ldap_Asn1AddFilter(tree, request->filter, textLength_f(request->filter), 0);
    if (filtered != 0)
        return filtered;
    const char *attribute = ldapAttributeName(request->attribute);
    utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
    utlAsn1TreeAdd(tree, UTL_ASN1_OCTET_STRING, reinterpret_cast<const uint8_t *>(attribute),
                   textLength_f(attribute), 0);
    if (utlAsn1TreeClose(tree) == 0 || utlAsn1TreeClose(tree) == 0 || utlAsn1TreeClose(tree) == 0)
        return LDAP_RC_ENCODING_ERROR;
    return 0;
}

}  // namespace

uint32_t ldapIntegerContent(uint8_t *bytes, uint32_t value)
{
    uint8_t word[4];
    const uint32_t count = utlAsn1IntValueEncode(word, value);
    // A leading 0 keeps a value with its top bit set positive.
    uint32_t at = 0;
    if ((word[0] & 0x80) != 0)
        bytes[at++] = 0;
    std::memcpy(bytes + at, word, count);
    return at + count;
}

uint32_t ldap_SimpleBind(ldapRequestT *request)
{
    switchPktT *buffer = begin_f(request, "ldap_SimpleBind");
    if (buffer == nullptr)
        return 1;
    uint8_t id[5];
    uint8_t version[5];
    const uint32_t idLength = ldapIntegerContent(id, request->requestId);
    const uint32_t versionLength = ldapIntegerContent(version, request->session->version);
    const uint32_t written = utlAsn1Build(
        buffer->data, LDAP_REQUEST_OCTETS_MAX, "{it{ists}}", id, idLength, LDAP_TAG_BIND_REQUEST, version,
        versionLength, reinterpret_cast<const uint8_t *>(request->bindName), textLength_f(request->bindName),
        LDAP_TAG_SIMPLE_AUTH, reinterpret_cast<const uint8_t *>(request->password), textLength_f(request->password));
    // The password is the bind's last element, so its bytes end the message.
    return send_f(request, buffer, written, "ldap_SimpleBind", textLength_f(request->password));
}

uint32_t ldap_Search(ldapRequestT *request)
{
    switchPktT *buffer = begin_f(request, "ldap_Search");
    if (buffer == nullptr)
        return 1;
    utlAsn1TreeT *tree = utlAsn1TreeCreate();
    uint8_t numbers[5][5];
    uint32_t lengths[5];
    uint32_t result = searchTree_f(tree, request, numbers, lengths);
    uint32_t written = 0;
    if (result == 0) {
        utlAsn1NodeT *chain = utlAsn1TreeDetach(tree);
        if (chain == nullptr) {
            utlAsn1TreeDestroy(tree);
        } else {
            written = utlAsn1TreeWrite(chain, buffer->data, LDAP_REQUEST_OCTETS_MAX, 0);
            utlAsn1TreeNodesFree(chain, 0);
        }
        if (written == 0)
            ldapTrace("ldap_Search:Final Buffer Encoding Failed\r\n");
    } else {
        utlAsn1TreeDestroy(tree);
    }
    utlFreeArenaClear(&ldap_g.filterArena);
    if (result != 0) {
        monoAppBufferFree(buffer);
        return result;
    }
    return send_f(request, buffer, written, "ldap_Search");
}

uint32_t ldap_Unbind(ldapRequestT *request)
{
    switchPktT *buffer = begin_f(request, "ldap_Unbind");
    if (buffer == nullptr)
        return 1;
    uint8_t id[5];
    const uint32_t idLength = ldapIntegerContent(id, request->requestId);
    const uint32_t written =
        utlAsn1Build(buffer->data, LDAP_REQUEST_OCTETS_MAX, "{itn}", id, idLength, LDAP_TAG_UNBIND_REQUEST);
    const uint32_t encoded = lengthSet_f(buffer, written, "ldap_Unbind");
    if (encoded != 0)
        return encoded;
    request->session->state = LDAP_SESSION_CLOSING;
    return queue_f(request, buffer);
}

uint32_t ldap_Abandon(ldapRequestT *abandon)
{
    switchPktT *buffer = begin_f(abandon, "ldap_Abandon", abandon->master != nullptr);
    if (buffer == nullptr)
        return 1;
    uint8_t id[5];
    uint8_t abandoned[5];
    const uint32_t idLength = ldapIntegerContent(id, abandon->requestId);
    const uint32_t abandonedLength = ldapIntegerContent(abandoned, abandon->master->requestId);
    const uint32_t written = utlAsn1Build(buffer->data, LDAP_REQUEST_OCTETS_MAX, "{iti}", id, idLength,
                                          LDAP_TAG_ABANDON_REQUEST, abandoned, abandonedLength);
    return send_f(abandon, buffer, written, "ldap_Abandon");
}
