// SNMPv3 messages for tests, built and read with a small BER writer and
// reader of their own and OpenSSL's HMAC and DES, so that the agent's codec
// and security code are checked against independent ones.
#pragma once

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using bytesT = std::vector<uint8_t>;

inline bytesT tlv(uint8_t tag, const bytesT &content)
{
    bytesT out{tag};
    const size_t n = content.size();
    if (n < 0x80) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x100) {
        out.push_back(0x81);
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline bytesT cat(std::initializer_list<bytesT> parts)
{
    bytesT out;
    for (const bytesT &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// An INTEGER in its fewest octets (two's complement, as BER writes it).
inline bytesT integer(int64_t value)
{
    bytesT content;
    do {
        content.insert(content.begin(), static_cast<uint8_t>(value & 0xFF));
        value >>= 8;
    } while (!((value == 0 && (content[0] & 0x80) == 0) || (value == -1 && (content[0] & 0x80) != 0)));
    return tlv(0x02, content);
}

inline bytesT octets(const bytesT &content)
{
    return tlv(0x04, content);
}

inline bytesT text(const std::string &s)
{
    return octets(bytesT(s.begin(), s.end()));
}

inline bytesT oid(const std::vector<uint32_t> &arcs)
{
    bytesT content{static_cast<uint8_t>(arcs[0] * 40 + arcs[1])};
    for (size_t i = 2; i < arcs.size(); ++i) {
        bytesT arc;
        uint32_t v = arcs[i];
        arc.insert(arc.begin(), static_cast<uint8_t>(v & 0x7F));
        for (v >>= 7; v != 0; v >>= 7)
            arc.insert(arc.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
        content.insert(content.end(), arc.begin(), arc.end());
    }
    return tlv(0x06, content);
}

struct v3TestMessageT {
    int64_t msgId = 77;
    int64_t maxSize = 1472;
    uint8_t flags = 0x04;  // reportable
    int64_t securityModel = 3;
    bytesT engineId;
    int64_t boots = 0;
    int64_t time = 0;
    std::string user;
    uint32_t authProtocol = 0;  // 1 MD5, 2 SHA
    bytesT authKey;
    bytesT privKey;
    size_t authParamsLength = 12;  // with the authentication flag
    bytesT salt = {0, 0, 0, 1, 0xA5, 0x5A, 0x00, 0x07};
    bytesT contextEngineId;
    std::string contextName;
    uint8_t pduTag = 0xA0;
    int64_t requestId = 4242;
    // GetBulk's non-repeaters and max-repetitions (error-status and error-index).
    int64_t nonRepeaters = 0;
    int64_t maxRepetitions = 0;
    std::vector<std::vector<uint32_t>> names = {{1, 3, 6, 1, 2, 1, 1, 3, 0}};
    // When not empty, the encryptedPDU's content as it stands.
    bytesT encryptedOverride;
};

inline const EVP_MD *v3TestMd(uint32_t protocol)
{
    return protocol == 1 ? EVP_md5() : EVP_sha1();
}

inline bytesT v3TestScopedPdu(const v3TestMessageT &m)
{
    bytesT bindings;
    for (const auto &name : m.names) {
        const bytesT binding = tlv(0x30, cat({oid(name), bytesT{0x05, 0x00}}));
        bindings.insert(bindings.end(), binding.begin(), binding.end());
    }
    const bytesT pdu = tlv(m.pduTag, cat({integer(m.requestId), integer(m.nonRepeaters), integer(m.maxRepetitions),
                                            tlv(0x30, bindings)}));
    return tlv(0x30, cat({octets(m.contextEngineId), text(m.contextName), pdu}));
}

inline void v3TestDes(bool encrypt, const bytesT &privKey, const bytesT &salt, bytesT *data)
{
    DES_cblock key, iv;
    std::memcpy(key, privKey.data(), 8);
    for (int i = 0; i < 8; ++i)
        iv[i] = salt[i] ^ privKey[8 + i];
    DES_key_schedule schedule;
    DES_set_key_unchecked(&key, &schedule);
    bytesT out(data->size());
    DES_ncbc_encrypt(data->data(), out.data(), static_cast<long>(data->size()), &schedule, &iv,
                     encrypt ? DES_ENCRYPT : DES_DECRYPT);
    *data = out;
}

inline bytesT v3TestHmac(uint32_t protocol, const bytesT &key, const bytesT &data)
{
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(v3TestMd(protocol), key.data(), static_cast<int>(key.size()), data.data(), data.size(), digest, &length);
    return bytesT(digest, digest + 12);
}

// The whole message, signed when the authentication flag is set.
inline bytesT v3TestMessage(const v3TestMessageT &m)
{
    const bool auth = (m.flags & 0x01) != 0;
    const bool priv = (m.flags & 0x02) != 0;
    bytesT data;
    if (priv) {
        bytesT plain = v3TestScopedPdu(m);
        plain.resize((plain.size() + 7) / 8 * 8, 0);
        if (m.privKey.size() >= 16)
            v3TestDes(true, m.privKey, m.salt, &plain);
        data = octets(m.encryptedOverride.empty() ? plain : m.encryptedOverride);
    } else {
        data = v3TestScopedPdu(m);
    }
    const bytesT zeros(auth ? m.authParamsLength : 0, 0);
    const bytesT params = octets(tlv(0x30, cat({octets(m.engineId), integer(m.boots), integer(m.time),
                                                text(m.user), octets(zeros), octets(priv ? m.salt : bytesT{})})));
    const bytesT global = tlv(0x30, cat({integer(m.msgId), integer(m.maxSize), octets({m.flags}), integer(m.securityModel)}));
    bytesT message = tlv(0x30, cat({integer(3), global, params, data}));
    if (auth && m.authParamsLength == 12 && !m.authKey.empty()) {
        const bytesT digest = v3TestHmac(m.authProtocol, m.authKey, message);
        // The zeros are the only run of 12 zero octets right after 04 0C.
        for (size_t i = 0; i + 14 <= message.size(); ++i)
            if (message[i] == 0x04 && message[i + 1] == 0x0C &&
                bytesT(message.begin() + i + 2, message.begin() + i + 14) == zeros) {
                std::copy(digest.begin(), digest.end(), message.begin() + i + 2);
                break;
            }
    }
    return message;
}

// A reader of the answers.
struct berReaderT {
    const uint8_t *at;
    const uint8_t *end;

    bool next(uint8_t *tag, berReaderT *content)
    {
        if (end - at < 2)
            return false;
        *tag = at[0];
        size_t length = at[1];
        const uint8_t *body = at + 2;
        if (length & 0x80) {
            const size_t n = length & 0x7F;
            if (n == 0 || n > 2 || end - body < static_cast<ptrdiff_t>(n))
                return false;
            length = 0;
            for (size_t i = 0; i < n; ++i)
                length = (length << 8) | *body++;
        }
        if (end - body < static_cast<ptrdiff_t>(length))
            return false;
        *content = {body, body + length};
        at = body + length;
        return true;
    }
    bytesT bytes() const { return bytesT(at, end); }
    int64_t integerValue() const
    {
        int64_t v = (at < end && (*at & 0x80)) ? -1 : 0;
        for (const uint8_t *p = at; p < end; ++p)
            v = (v << 8) | *p;
        return v;
    }
};

struct v3TestAnswerT {
    int64_t msgId;
    uint8_t flags;
    bytesT engineId;
    int64_t boots, time;
    std::string user;
    bytesT authParams, privParams;
    bool digestValid;  // with the key given, when authenticated
    bytesT contextEngineId;
    std::string contextName;
    uint8_t pduTag;
    int64_t requestId, errorStatus, errorIndex;
    std::vector<bytesT> names;  // the encoded OIDs' contents
    std::vector<uint8_t> valueTags;
    std::vector<int64_t> values;  // integer-like values
};

// Reads an answer; the keys decrypt and check it when its flags ask.
inline bool v3TestAnswerRead(bytesT message, v3TestAnswerT *a, uint32_t authProtocol = 0,
                             const bytesT &authKey = {}, const bytesT &privKey = {})
{
    berReaderT top{message.data(), message.data() + message.size()};
    uint8_t tag = 0;
    berReaderT outer{}, field{}, global{}, params{}, sequence{};
    if (!top.next(&tag, &outer) || tag != 0x30 || top.at != top.end)
        return false;
    if (!outer.next(&tag, &field) || field.integerValue() != 3 || !outer.next(&tag, &global))
        return false;
    global.next(&tag, &field);
    a->msgId = field.integerValue();
    global.next(&tag, &field);
    global.next(&tag, &field);
    a->flags = field.bytes().empty() ? 0 : field.bytes()[0];
    if (!outer.next(&tag, &params) || tag != 0x04 || !params.next(&tag, &sequence))
        return false;
    sequence.next(&tag, &field);
    a->engineId = field.bytes();
    sequence.next(&tag, &field);
    a->boots = field.integerValue();
    sequence.next(&tag, &field);
    a->time = field.integerValue();
    sequence.next(&tag, &field);
    a->user = std::string(field.at, field.end);
    const size_t authAt = static_cast<size_t>(sequence.at - message.data()) + 2;
    sequence.next(&tag, &field);
    a->authParams = field.bytes();
    sequence.next(&tag, &field);
    a->privParams = field.bytes();
    a->digestValid = false;
    if ((a->flags & 0x01) != 0 && a->authParams.size() == 12 && !authKey.empty()) {
        bytesT zeroed = message;
        std::fill(zeroed.begin() + authAt, zeroed.begin() + authAt + 12, 0);
        a->digestValid = v3TestHmac(authProtocol, authKey, zeroed) == a->authParams;
    }
    berReaderT scoped{};
    bytesT plain;
    if ((a->flags & 0x02) != 0) {
        if (!outer.next(&tag, &field) || tag != 0x04 || privKey.size() < 16 || a->privParams.size() != 8)
            return false;
        plain = field.bytes();
        if (plain.size() % 8 != 0)
            return false;
        v3TestDes(false, privKey, a->privParams, &plain);
        berReaderT p{plain.data(), plain.data() + plain.size()};
        if (!p.next(&tag, &scoped))
            return false;
    } else if (!outer.next(&tag, &scoped)) {
        return false;
    }
    berReaderT pdu{};
    scoped.next(&tag, &field);
    a->contextEngineId = field.bytes();
    scoped.next(&tag, &field);
    a->contextName = std::string(field.at, field.end);
    if (!scoped.next(&a->pduTag, &pdu))
        return false;
    pdu.next(&tag, &field);
    a->requestId = field.integerValue();
    pdu.next(&tag, &field);
    a->errorStatus = field.integerValue();
    pdu.next(&tag, &field);
    a->errorIndex = field.integerValue();
    berReaderT list{}, binding{};
    if (!pdu.next(&tag, &list))
        return false;
    while (list.next(&tag, &binding)) {
        binding.next(&tag, &field);
        a->names.push_back(field.bytes());
        binding.next(&tag, &field);
        a->valueTags.push_back(tag);
        a->values.push_back(field.integerValue());
    }
    return true;
}
