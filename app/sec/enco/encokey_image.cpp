// A key's file image: the header for its version and the body, every
// integer 32-bit big-endian, checked whole before anything reaches the
// record.
#include <cstring>

#include "encokeyint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t VERSION_0 = 0;
constexpr uint32_t VERSION_1 = 1;
constexpr uint32_t KEY_LENGTH_DES = 8;
constexpr uint32_t KEY_LENGTH_16 = 16;
constexpr uint32_t KEY_LENGTH_24 = 24;
constexpr uint32_t KEY_LENGTH_32 = 32;
// The RSA body's words: the imported flag, then (count, words) per number.
constexpr uint32_t RSA_PUBLIC_WORDS = ENCO_KEY_BODY_RSA_PUBLIC / 4;
constexpr uint32_t RSA_PRIVATE_WORDS = ENCO_KEY_BODY_RSA_PRIVATE / 4;

uint32_t get32_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

void put32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

bool rsaType_f(uint32_t type) { return type == ENCO_KEY_TYPE_RSA_PUBLIC || type == ENCO_KEY_TYPE_RSA_PRIVATE; }

// A number's count against its array: 1..size words.
bool countFits_f(uint32_t count, uint32_t size) { return count >= 1 && count <= size; }

// The word counts of an RSA body and its modulus against the key length.
bool rsaBodyHolds_f(const encoKeyRsaBodyT *rsa, uint32_t type, uint32_t keyLength)
{
    if (!countFits_f(rsa->nCount, ENCO_KEY_RSA_WORDS) || !countFits_f(rsa->eCount, ENCO_KEY_RSA_WORDS))
        return false;
    if (keyLength == 0 || keyLength > rsa->nCount * 32 || keyLength <= (rsa->nCount - 1) * 32)
        return false;
    if (type == ENCO_KEY_TYPE_RSA_PUBLIC)
        return true;
    return countFits_f(rsa->dCount, ENCO_KEY_RSA_WORDS) && countFits_f(rsa->pCount, ENCO_KEY_RSA_HALF_WORDS) &&
           countFits_f(rsa->qCount, ENCO_KEY_RSA_HALF_WORDS) && countFits_f(rsa->dpCount, ENCO_KEY_RSA_HALF_WORDS) &&
           countFits_f(rsa->dqCount, ENCO_KEY_RSA_HALF_WORDS) &&
           countFits_f(rsa->qinvCount, ENCO_KEY_RSA_HALF_WORDS);
}

// The description must end inside its field.
bool descriptionHolds_f(const char *description)
{
    return std::memchr(description, 0, ENCO_KEY_DESCRIPTION_MAX + 1) != nullptr;
}

// The header of a file image: its version's header length and the body
// length it asks for, when it holds together.
bool headerCheck_f(const uint8_t *image, uint32_t length, uint32_t *headerLength, uint32_t *bodyLength)
{
    if (length < 4)
        return false;
    const uint32_t version = get32_f(image);
    const uint32_t header = version == VERSION_0 ? ENCO_KEY_HEADER_V0 : ENCO_KEY_HEADER_V1;
    if ((version != VERSION_0 && version != VERSION_1) || length < header)
        return false;
    const uint32_t keyId = get32_f(image + 4);
    const uint32_t body = encoKeyBodyLength(get32_f(image + 8), get32_f(image + 12));
    if (keyId == 0 || keyId > ENCO_KEY_ID_MAX || body == 0)
        return false;
    *headerLength = header;
    *bodyLength = body;
    return true;
}

}  // namespace

uint32_t encoKeyBodyLength(uint32_t type, uint32_t keyLength)
{
    switch (type) {
    case ENCO_KEY_TYPE_RSA_PRIVATE:
        return ENCO_KEY_BODY_RSA_PRIVATE;
    case ENCO_KEY_TYPE_RSA_PUBLIC:
        return ENCO_KEY_BODY_RSA_PUBLIC;
    case ENCO_KEY_TYPE_DES:
        return keyLength == KEY_LENGTH_DES ? keyLength : 0;
    case ENCO_KEY_TYPE_3DES2KEY:
    case ENCO_KEY_TYPE_AES128:
        return keyLength == KEY_LENGTH_16 ? keyLength : 0;
    case ENCO_KEY_TYPE_3DESINNER:
    case ENCO_KEY_TYPE_3DESOUTER:
    case ENCO_KEY_TYPE_AES192:
        return keyLength == KEY_LENGTH_24 ? keyLength : 0;
    case ENCO_KEY_TYPE_AES256:
        return keyLength == KEY_LENGTH_32 ? keyLength : 0;
    case ENCO_KEY_TYPE_GENERAL:
        return keyLength >= ENCO_KEY_GENERAL_MIN && keyLength <= ENCO_KEY_GENERAL_MAX ? keyLength : 0;
    default:
        return 0;
    }
}

uint32_t encoKeyImageDecode(const uint8_t *image, uint32_t length, encoKeyRecordT *record)
{
    utlMemZero(record, sizeof *record);
    uint32_t header = 0;
    uint32_t body = 0;
    if (!headerCheck_f(image, length, &header, &body) || length != header + body)
        return 0;
    record->version = get32_f(image);
    record->keyId = get32_f(image + 4);
    record->type = get32_f(image + 8);
    record->keyLength = get32_f(image + 12);
    std::memcpy(record->description, image + 20, ENCO_KEY_DESCRIPTION_SIZE);
    record->digest = get32_f(image + 48);
    record->module = get32_f(image + 52);
    record->ipv4 = get32_f(image + 56);
    record->family = ENCO_KEY_FAMILY_IPV4;
    if (record->version == VERSION_1) {
        record->family = get32_f(image + 64);
        std::memcpy(record->ipv6, image + 68, sizeof record->ipv6);
    }
    const uint8_t *from = image + header;
    bool holds = descriptionHolds_f(record->description);
    if (rsaType_f(record->type)) {
        auto *words = reinterpret_cast<uint32_t *>(&record->body.rsa);
        for (uint32_t index = 0; index < body / 4; ++index)
            words[index] = get32_f(from + index * 4);
        holds = holds && rsaBodyHolds_f(&record->body.rsa, record->type, record->keyLength);
    } else {
        std::memcpy(record->body.bytes, from, body);
    }
    if (!holds) {
        utlMemZero(record, sizeof *record);
        return 0;
    }
    return 1;
}

uint32_t encoKeyImageEncode(const encoKeyRecordT *record, uint8_t *out, uint32_t size)
{
    const uint32_t body = encoKeyBodyLength(record->type, record->keyLength);
    const bool v0 = record->family == ENCO_KEY_FAMILY_IPV4;
    const uint32_t header = v0 ? ENCO_KEY_HEADER_V0 : ENCO_KEY_HEADER_V1;
    if (body == 0 || header + body > size || header + body > ENCO_KEY_FILE_MAX ||
        !descriptionHolds_f(record->description))
        return 0;
    if (rsaType_f(record->type) && !rsaBodyHolds_f(&record->body.rsa, record->type, record->keyLength))
        return 0;
    utlMemZero(out, header);
    put32_f(out, v0 ? VERSION_0 : VERSION_1);
    put32_f(out + 4, record->keyId);
    put32_f(out + 8, record->type);
    put32_f(out + 12, record->keyLength);
    std::memcpy(out + 20, record->description, ENCO_KEY_DESCRIPTION_SIZE);
    put32_f(out + 48, record->digest);
    put32_f(out + 52, record->module);
    put32_f(out + 56, record->ipv4);
    if (!v0) {
        put32_f(out + 64, record->family);
        std::memcpy(out + 68, record->ipv6, sizeof record->ipv6);
    }
    uint8_t *to = out + header;
    if (rsaType_f(record->type)) {
        const auto *words = reinterpret_cast<const uint32_t *>(&record->body.rsa);
        const uint32_t count = record->type == ENCO_KEY_TYPE_RSA_PUBLIC ? RSA_PUBLIC_WORDS : RSA_PRIVATE_WORDS;
        for (uint32_t index = 0; index < count; ++index)
            put32_f(to + index * 4, words[index]);
    } else {
        std::memcpy(to, record->body.bytes, body);
    }
    return header + body;
}
