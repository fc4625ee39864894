// Pieces every enrollment message is made of: chains, names, keys, the
// PKIHeader, the ProtectedPart and the PKIMessage around them, the
// password-based MAC, and the release of the unit's state in a request.
#include <cstring>

#include "mono.h"
#include "pkienco.h"
#include "pkimsgint.h"
#include "utlasn1.h"
#include "utlhmac.h"
#include "utlrandom.h"
#include "utlsha1.h"

namespace {

// Where the data of a chain buffer begins.
constexpr uint32_t CHAIN_DATA_OFFSET = (sizeof(switchPktT) + 7) / 8 * 8;
constexpr uint32_t CHAIN_DATA_ROOM = MONO_APP_BUFFER_USER_SIZE - CHAIN_DATA_OFFSET;
constexpr uint32_t PACKET_DATA_ROOM = MONO_APP_BUFFER_USER_SIZE - ((sizeof(encoPacketT) + 7) / 8 * 8);

uint8_t areas_f[4][PKIMSG_AREA_SIZE];

// Appends elements to a buffer; the first one that does not fit spoils it.
struct cursorT {
    uint8_t *base;
    uint32_t size;
    uint32_t length;
    bool ok;
    uint8_t *at() { return base + length; }
    uint32_t room() const { return size - length; }
    void add(uint32_t written)
    {
        if (written == 0)
            ok = false;
        length += written;
    }
};

constexpr uint8_t EMPTY_NAME[] = {0x30, 0x00};
constexpr uint8_t INTEGER_ONE[] = {0x01};

}  // namespace

uint8_t *pkimsgArea(uint32_t which) { return areas_f[which]; }

switchPktT *pkimsgChainFromBytes(const uint8_t *bytes, uint32_t length)
{
    switchPktT *first = nullptr;
    switchPktT **link = &first;
    uint32_t offset = 0;
    do {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferTryGet());
        if (buffer == nullptr) {
            monoAppBufferChainFree(first);
            return nullptr;
        }
        std::memset(buffer, 0, sizeof *buffer);
        buffer->data = reinterpret_cast<uint8_t *>(buffer) + CHAIN_DATA_OFFSET;
        const uint32_t count = length - offset < CHAIN_DATA_ROOM ? length - offset : CHAIN_DATA_ROOM;
        std::memcpy(buffer->data, bytes + offset, count);
        buffer->length = static_cast<uint16_t>(count);
        offset += count;
        *link = buffer;
        link = &buffer->nextBuffer;
    } while (offset < length);
    first->totalLength = length;
    return first;
}

encoPacketT *pkimsgPacketFromBytes(const uint8_t *bytes, uint32_t length)
{
    encoPacketT *first = nullptr;
    encoPacketT **link = &first;
    uint32_t offset = 0;
    do {
        encoPacketT *buffer = encoPacketTryGet(0);
        if (buffer == nullptr) {
            encoPacketChainFree(first);
            return nullptr;
        }
        const uint32_t count = length - offset < PACKET_DATA_ROOM ? length - offset : PACKET_DATA_ROOM;
        std::memcpy(buffer->data, bytes + offset, count);
        buffer->length = static_cast<uint16_t>(count);
        offset += count;
        *link = buffer;
        link = &buffer->next;
    } while (offset < length);
    first->totalLength = length;
    return first;
}

uint32_t pkimsgPacketCopy(const encoPacketT *packet, uint8_t *buffer, uint32_t size)
{
    uint32_t length = 0;
    for (const encoPacketT *at = packet; at != nullptr; at = at->next) {
        if (at->length > size - length)
            return 0;
        std::memcpy(buffer + length, at->data, at->length);
        length += at->length;
    }
    return length;
}

uint32_t pkimsgDirectoryName(uint8_t *buffer, uint32_t size, const utlAsn1DnAttrT *list)
{
    uint8_t name[PKIMSG_AREA_SIZE / 4];
    uint32_t nameLength = 0;
    if (list != nullptr && list->next != nullptr)
        nameLength = utlAsn1DnEncode(name, sizeof name, list);
    if (nameLength == 0) {
        std::memcpy(name, EMPTY_NAME, sizeof EMPTY_NAME);
        nameLength = sizeof EMPTY_NAME;
    }
    return pkiX509TaggedEncode(buffer, size, 4, name, nameLength, 1);
}

uint32_t pkimsgInteger(uint8_t *buffer, uint32_t size, const uint8_t *magnitude, uint32_t length)
{
    // Leading zero octets of the magnitude go: the encoding stays minimal.
    while (length > 1 && magnitude[0] == 0) {
        ++magnitude;
        --length;
    }
    return utlAsn1IntegerEncode(buffer, size, magnitude, length);
}

uint32_t pkimsgPublicKeyInfo(uint8_t *buffer, uint32_t size, const encoKeyRsaBodyT *key)
{
    uint8_t algorithm[32];
    const uint32_t algorithmLength =
        pkiX509AlgIdEncode(algorithm, sizeof algorithm, PKI_X509_OID_RSA_ENCRYPTION, nullptr, 0);
    uint8_t bits[600];
    const uint32_t bitsLength = pkiX509RsaKeyEncode(bits, sizeof bits, key, PKI_X509_OID_RSA_ENCRYPTION);
    if (algorithmLength == 0 || bitsLength == 0)
        return 0;
    return utlAsn1Build(buffer, size, "{rr}", algorithm, algorithmLength, bits, bitsLength);
}

uint32_t pkimsgSha1RsaAlgId(uint8_t *buffer, uint32_t size)
{
    return pkiX509AlgIdEncode(buffer, size, PKI_X509_OID_SHA1_WITH_RSA, nullptr, 0);
}

uint32_t pkimsgBitString(uint8_t *buffer, uint32_t size, const uint8_t *bytes, uint32_t length)
{
    return utlAsn1BitStringEncode(buffer, size, bytes, length);
}

pkimsgHeaderT pkimsgHeaderOf(const pkimRequestT *request, pkimsgHeaderKindT kind)
{
    pkimsgHeaderT header{};
    header.kind = kind;
    header.transactionId = request->transactionId;
    header.senderNonce = request->senderNonce;
    return header;
}

uint32_t pkimsgHeaderBuild(uint8_t *buffer, uint32_t size, const pkimsgHeaderT &header)
{
    uint8_t sender[PKIMSG_AREA_SIZE / 4];
    uint8_t recipient[PKIMSG_AREA_SIZE / 4];
    const uint32_t senderLength = pkimsgDirectoryName(sender, sizeof sender, header.sender);
    const uint32_t recipientLength = pkimsgDirectoryName(recipient, sizeof recipient, header.recipient);
    if (senderLength == 0 || recipientLength == 0)
        return 0;
    uint8_t transaction[4];
    std::memcpy(transaction, &header.transactionId, sizeof transaction);

    // The fields after pvno, sender and recipient, each explicitly tagged,
    // go in one by one as raw elements.
    uint8_t fields[PKIMSG_AREA_SIZE / 2];
    cursorT cursor{fields, sizeof fields, 0, true};
    if (header.kind == pkimsgHeaderKindT::REQUEST) {
        utlDateTimeT now{};
        pkiNowUtc(&now);
        uint8_t time[24];
        const uint32_t timeLength = utlAsn1GenTimeEncode(time, sizeof time, &now);
        cursor.add(timeLength == 0 ? 0 : pkiX509TaggedEncode(cursor.at(), cursor.room(), 0, time, timeLength, 1));
    }
    cursor.add(pkiX509TaggedEncode(cursor.at(), cursor.room(), 1, header.protectionAlg, header.protectionAlgLength, 1));
    if (header.senderKid != nullptr)
        cursor.add(utlAsn1Build(cursor.at(), cursor.room(), "<s>", PKIMSG_CONTEXT | 2, header.senderKid,
                                header.senderKidLength));
    cursor.add(utlAsn1Build(cursor.at(), cursor.room(), "<s>", PKIMSG_CONTEXT | 4, transaction, 4u));
    cursor.add(utlAsn1Build(cursor.at(), cursor.room(), "<s>", PKIMSG_CONTEXT | 5, header.senderNonce,
                            PKIMSG_NONCE_SIZE));
    if (header.kind == pkimsgHeaderKindT::CONF && header.recipNonce != nullptr)
        cursor.add(utlAsn1Build(cursor.at(), cursor.room(), "<s>", PKIMSG_CONTEXT | 6, header.recipNonce,
                                PKIMSG_NONCE_SIZE));
    if (!cursor.ok)
        return 0;
    const uint32_t fieldsLength = cursor.length;
    return utlAsn1Build(buffer, size, "{irrr}", INTEGER_ONE, 1u, sender, senderLength, recipient, recipientLength,
                        fields, fieldsLength);
}

uint32_t pkimsgProtectedPartBuild(uint8_t *buffer, uint32_t size, const uint8_t *header, uint32_t headerLength,
                                  uint32_t bodyNumber, const uint8_t *body, uint32_t bodyLength)
{
    return utlAsn1Build(buffer, size, "{r<r>}", header, headerLength, PKIMSG_CONTEXT | bodyNumber, body,
                        bodyLength);
}

uint32_t pkimsgMessageBuild(uint8_t *buffer, uint32_t size, const uint8_t *protectedPart,
                            uint32_t protectedPartLength, const uint8_t *protection, uint32_t protectionLength)
{
    uint32_t tag = 0;
    uint32_t headerSize = 0;
    uint32_t contentLength = 0;
    if (utlAsn1HeaderDecode(protectedPart, protectedPartLength, &tag, &headerSize, &contentLength) != 1)
        return 0;
    uint8_t bits[PKI_X509_SIGNATURE_MAX + 8];
    const uint32_t bitsLength = pkimsgBitString(bits, sizeof bits, protection, protectionLength);
    if (bitsLength == 0)
        return 0;
    return utlAsn1Build(buffer, size, "{r<r>}", protectedPart + headerSize, contentLength, PKIMSG_CONTEXT | 0,
                        bits, bitsLength);
}

uint32_t pkimsgPbmAlgId(uint8_t *buffer, uint32_t size, uint8_t (&salt)[PKIMSG_SALT_SIZE])
{
    utlRandomBytesGet(salt, PKIMSG_SALT_SIZE);
    uint8_t owf[32];
    uint8_t mac[32];
    const uint32_t owfLength = pkiX509AlgIdEncode(owf, sizeof owf, PKI_X509_OID_SHA1, nullptr, 0);
    const uint32_t macLength = pkiX509AlgIdEncode(mac, sizeof mac, PKIMSG_OID_HMAC_SHA1, nullptr, 0);
    uint8_t parameters[128];
    const uint32_t parametersLength =
        owfLength == 0 || macLength == 0
            ? 0
            : utlAsn1Build(parameters, sizeof parameters, "{srir}", salt, PKIMSG_SALT_SIZE, owf, owfLength,
                           INTEGER_ONE, 1u, mac, macLength);
    if (parametersLength == 0)
        return 0;
    return pkiX509AlgIdEncode(buffer, size, PKIMSG_OID_PASSWORD_BASED_MAC, parameters, parametersLength);
}

void pkimsgPbmMac(const char *secret, const uint8_t (&salt)[PKIMSG_SALT_SIZE], const uint8_t *data,
                  uint32_t length, uint8_t (&mac)[20])
{
    // basekey = SHA-1(secret || salt): one iteration, as the parameters say.
    utlSha1CtxT context;
    utlSha1Init(&context);
    utlSha1Update(&context, reinterpret_cast<const uint8_t *>(secret), static_cast<uint32_t>(std::strlen(secret)));
    utlSha1Update(&context, salt, PKIMSG_SALT_SIZE);
    utlSha1Final(&context);
    uint8_t basekey[UTL_SHA1_DIGEST_SIZE];
    std::memcpy(basekey, utlSha1DigestOf(&context), sizeof basekey);
    std::memset(&context, 0, sizeof context);
    utlHmacSha1(data, length, mac, basekey, sizeof basekey);
    std::memset(basekey, 0, sizeof basekey);
}

void pkimsgFinish(pkimRequestT *request, const uint8_t *message, uint32_t length)
{
    switchPktT *chain = length == 0 ? nullptr : pkimsgChainFromBytes(message, length);
    if (chain == nullptr) {
        pkimsgFail(request);
        return;
    }
    monoAppBufferChainFree(request->msg.outgoing);
    request->msg.outgoing = chain;
    request->msg.done(PKIMSG_BUILT, request);
}

void pkimsgFail(pkimRequestT *request) { request->msg.done(PKIMSG_FAILED, request); }

void pkimsgWorkRelease(pkimRequestT *request)
{
    if (request == nullptr)
        return;
    pkimsgWorkT &msg = request->msg;
    monoAppBufferChainFree(msg.outgoing);
    monoAppBufferChainFree(msg.received);
    std::memset(&msg, 0, sizeof msg);
}
