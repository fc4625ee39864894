// A client of SSH protocol 1.5 written in the test from the protocol's
// description, with OpenSSL's RSA, DES and MD5: it frames and checks
// packets (CRC-32 of protocol 1.5), enciphers them with single DES or the
// protocol's triple DES (three CBC passes), reads the public-key message,
// sends the session key in two RSA layers and answers an RSA challenge. It
// talks through the byte transport the fixture gives it.
#pragma once

// The low-level DES calls give the protocol's CBC passes one by one.
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using sshBytesT = std::vector<uint8_t>;
using sshPkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// ----------------------------------------------------------- byte helpers

inline void sshPut32(sshBytesT &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}
inline void sshPutString(sshBytesT &out, const std::string &text)
{
    sshPut32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}
// An mpint as the protocol writes it: 8 x bytes as the bit count, no
// leading zero bytes.
inline void sshPutMpint(sshBytesT &out, const sshBytesT &number)
{
    size_t first = 0;
    while (first < number.size() && number[first] == 0)
        ++first;
    const auto bits = static_cast<uint32_t>(8 * (number.size() - first));
    out.push_back(static_cast<uint8_t>(bits >> 8));
    out.push_back(static_cast<uint8_t>(bits));
    out.insert(out.end(), number.begin() + static_cast<long>(first), number.end());
}

// A reader of message fields that fails the test's expectations softly:
// every read past the end leaves ok false.
struct sshFieldReaderT {
    const sshBytesT &data;
    size_t at = 0;
    bool ok = true;
    uint32_t U32()
    {
        if (at + 4 > data.size()) {
            ok = false;
            return 0;
        }
        const uint32_t value = static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
                               static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
        at += 4;
        return value;
    }
    sshBytesT Bytes(size_t n)
    {
        if (at + n > data.size()) {
            ok = false;
            return {};
        }
        sshBytesT out(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
        at += n;
        return out;
    }
    sshBytesT Mpint(uint32_t *bitsOut = nullptr)
    {
        if (at + 2 > data.size()) {
            ok = false;
            return {};
        }
        const uint32_t bits = static_cast<uint32_t>(data[at]) << 8 | data[at + 1];
        at += 2;
        if (bitsOut != nullptr)
            *bitsOut = bits;
        return Bytes((bits + 7) / 8);
    }
    std::string String()
    {
        const uint32_t length = U32();
        const sshBytesT bytes = Bytes(length);
        return {bytes.begin(), bytes.end()};
    }
};

// The CRC-32 of protocol 1.5: reflected 0xEDB88320, start 0, no final
// inversion.
inline uint32_t sshTestCrc(const uint8_t *data, size_t length, uint32_t crc = 0)
{
    for (size_t index = 0; index < length; ++index) {
        crc ^= data[index];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

// ------------------------------------------------------------------- RSA

inline sshBytesT sshBnBytes(const BIGNUM *number)
{
    sshBytesT out(static_cast<size_t>(BN_num_bytes(number)));
    BN_bn2bin(number, out.data());
    return out;
}

inline BIGNUM *sshKeyBn(const EVP_PKEY *key, const char *name)
{
    BIGNUM *number = nullptr;
    EVP_PKEY_get_bn_param(key, name, &number);
    return number;
}

// A public key from its modulus and exponent bytes.
inline sshPkeyPtr sshPublicKey(const sshBytesT &n, const sshBytesT &e)
{
    BIGNUM *bn = BN_bin2bn(n.data(), static_cast<int>(n.size()), nullptr);
    BIGNUM *be = BN_bin2bn(e.data(), static_cast<int>(e.size()), nullptr);
    OSSL_PARAM_BLD *build = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, bn);
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, be);
    OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(build);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY *made = nullptr;
    EVP_PKEY_fromdata_init(ctx);
    EVP_PKEY_fromdata(ctx, &made, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    BN_free(bn);
    BN_free(be);
    return sshPkeyPtr(made, EVP_PKEY_free);
}

// PKCS #1 v1.5 encryption or decryption with the key; empty on failure.
inline sshBytesT sshRsaCrypt(EVP_PKEY *key, const sshBytesT &in, bool encrypt)
{
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key, nullptr);
    sshBytesT out;
    size_t length = 0;
    const bool ready = (encrypt ? EVP_PKEY_encrypt_init(ctx) : EVP_PKEY_decrypt_init(ctx)) == 1 &&
                       EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1;
    auto run = [&](uint8_t *to) {
        return encrypt ? EVP_PKEY_encrypt(ctx, to, &length, in.data(), in.size())
                       : EVP_PKEY_decrypt(ctx, to, &length, in.data(), in.size());
    };
    if (ready && run(nullptr) == 1) {
        out.resize(length);
        if (run(out.data()) == 1)
            out.resize(length);
        else
            out.clear();
    }
    EVP_PKEY_CTX_free(ctx);
    return out;
}

// ---------------------------------------------------------------- client

struct sshTestPacketT {
    uint32_t type = 0;
    sshBytesT data;
};

// The public-key message as the client reads it.
struct sshTestServerKeysT {
    sshBytesT cookie;
    uint32_t serverBits = 0, hostBits = 0;
    sshBytesT serverE, serverN, hostE, hostN;
    uint32_t flags = 0, ciphers = 0, auths = 0;
};

class sshTestClientT {
public:
    // The transport: write bytes to the server; run the unit until the
    // next bytes may have come; take what came.
    std::function<void(const sshBytesT &)> write;
    std::function<void()> pump;
    std::function<sshBytesT()> take;
    // Passes of pump before a read gives up.
    uint32_t patience = 400;

    // Bytes in order as they came, n of them (false when they did not).
    bool Read(size_t n, sshBytesT &out)
    {
        for (uint32_t round = 0; inbox_.size() < n && round < patience; ++round) {
            const sshBytesT more = take();
            inbox_.insert(inbox_.end(), more.begin(), more.end());
            if (inbox_.size() < n)
                pump();
        }
        if (inbox_.size() < n)
            return false;
        out.assign(inbox_.begin(), inbox_.begin() + static_cast<long>(n));
        inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<long>(n));
        return true;
    }
    // The server's identification line, through its line feed.
    std::string ReadLine()
    {
        std::string line;
        sshBytesT byte;
        while (line.size() < 256 && Read(1, byte)) {
            line.push_back(static_cast<char>(byte[0]));
            if (byte[0] == '\n')
                break;
        }
        return line;
    }

    void SendRaw(const std::string &text) { write(sshBytesT(text.begin(), text.end())); }

    // One packet framed, with the CRC over padding, type and data, and
    // enciphered when the cipher is on. `crcStart` other than 0 makes a
    // packet whose check is wrong.
    sshBytesT Frame(uint32_t type, const sshBytesT &data, uint32_t crcStart = 0)
    {
        const auto length = static_cast<uint32_t>(data.size() + 5);
        const uint32_t padding = 8 - length % 8;
        sshBytesT body(padding, 0);
        if (cipher_ != 0)
            RAND_bytes(body.data(), static_cast<int>(padding));
        body.push_back(static_cast<uint8_t>(type));
        body.insert(body.end(), data.begin(), data.end());
        sshPut32(body, sshTestCrc(body.data(), body.size(), crcStart));
        if (cipher_ != 0)
            Encipher(body);
        sshBytesT out;
        sshPut32(out, length);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    void Send(uint32_t type, const sshBytesT &data = {}) { write(Frame(type, data)); }

    // The next packet, deciphered and checked; false when none came or its
    // check failed.
    bool Receive(sshTestPacketT &packet)
    {
        sshBytesT head;
        if (!Read(4, head))
            return false;
        const uint32_t length = static_cast<uint32_t>(head[0]) << 24 | static_cast<uint32_t>(head[1]) << 16 |
                                static_cast<uint32_t>(head[2]) << 8 | head[3];
        if (length < 5 || length > 262144)
            return false;
        const uint32_t padding = 8 - length % 8;
        sshBytesT body;
        if (!Read(padding + length, body))
            return false;
        if (cipher_ != 0)
            Decipher(body);
        const size_t checked = body.size() - 4;
        const uint32_t crc = static_cast<uint32_t>(body[checked]) << 24 |
                             static_cast<uint32_t>(body[checked + 1]) << 16 |
                             static_cast<uint32_t>(body[checked + 2]) << 8 | body[checked + 3];
        if (crc != sshTestCrc(body.data(), checked))
            return false;
        packet.type = body[padding];
        packet.data.assign(body.begin() + padding + 1, body.begin() + static_cast<long>(checked));
        return true;
    }

    // The identification exchange and the public-key message.
    bool Hello(sshTestServerKeysT &keys, const std::string &ident = "SSH-1.5-TestClient\n")
    {
        if (ReadLine() != "SSH-1.5-Server\n")
            return false;
        SendRaw(ident);
        sshTestPacketT packet;
        if (!Receive(packet) || packet.type != 2)
            return false;
        sshFieldReaderT in{packet.data};
        keys.cookie = in.Bytes(8);
        keys.serverBits = in.U32();
        keys.serverE = in.Mpint();
        keys.serverN = in.Mpint();
        keys.hostBits = in.U32();
        keys.hostE = in.Mpint();
        keys.hostN = in.Mpint();
        keys.flags = in.U32();
        keys.ciphers = in.U32();
        keys.auths = in.U32();
        return in.ok && in.at == packet.data.size();
    }

    // MD5 over the host key's modulus, the server key's and the cookie.
    static sshBytesT SessionId(const sshTestServerKeysT &keys)
    {
        sshBytesT all = keys.hostN;
        all.insert(all.end(), keys.serverN.begin(), keys.serverN.end());
        all.insert(all.end(), keys.cookie.begin(), keys.cookie.end());
        sshBytesT digest(16);
        EVP_Digest(all.data(), all.size(), digest.data(), nullptr, EVP_md5(), nullptr);
        return digest;
    }

    // The session key message's encrypted key: the key XOR the session
    // identifier, enciphered with the server key and then the host key
    // (`layers` 1: the host key only). `asNumber` drops its leading zero
    // bytes first, as a client that holds the key as a number does.
    static sshBytesT SessionKeyCipher(const sshTestServerKeysT &keys, const sshBytesT &key, int layers = 2,
                                      bool asNumber = false)
    {
        sshBytesT value = key;
        const sshBytesT id = SessionId(keys);
        for (size_t index = 0; index < id.size(); ++index)
            value[index] ^= id[index];
        while (asNumber && !value.empty() && value[0] == 0)
            value.erase(value.begin());
        if (layers == 2)
            value = sshRsaCrypt(sshPublicKey(keys.serverN, keys.serverE).get(), value, true);
        return sshRsaCrypt(sshPublicKey(keys.hostN, keys.hostE).get(), value, true);
    }

    // CMSG_SESSION_KEY with the cipher, the cookie and the encrypted key;
    // the client enciphers from then on.
    void SessionKeySend(uint32_t cipher, const sshBytesT &cookie, const sshBytesT &encrypted, const sshBytesT &key)
    {
        sshBytesT data{static_cast<uint8_t>(cipher)};
        data.insert(data.end(), cookie.begin(), cookie.end());
        sshPutMpint(data, encrypted);
        sshPut32(data, 0);
        Send(3, data);
        KeysSet(cipher, key);
    }

    // The whole exchange with a random key: true when the server answered
    // SUCCESS through the cipher.
    bool KeyExchange(uint32_t cipher, sshTestServerKeysT &keys)
    {
        if (!Hello(keys))
            return false;
        sshBytesT key(32);
        RAND_bytes(key.data(), 32);
        SessionKeySend(cipher, keys.cookie, SessionKeyCipher(keys, key), key);
        sshTestPacketT answer;
        sessionId_ = SessionId(keys);
        return Receive(answer) && answer.type == 14 && answer.data.empty();
    }

    // One request and its answer's type (0 when none came).
    uint32_t Ask(uint32_t type, const sshBytesT &data = {})
    {
        Send(type, data);
        sshTestPacketT answer;
        return Receive(answer) ? answer.type : 0;
    }
    sshBytesT StringField(const std::string &text)
    {
        sshBytesT data;
        sshPutString(data, text);
        return data;
    }

    // The response to an RSA challenge: MD5 over the 32 decrypted bytes and
    // the session identifier.
    sshBytesT ChallengeResponse(EVP_PKEY *key, const sshBytesT &challengeData)
    {
        sshFieldReaderT in{challengeData};
        const sshBytesT encrypted = in.Mpint();
        const sshBytesT plain = sshRsaCrypt(key, encrypted, false);
        sshBytesT challenge(32, 0);
        if (plain.size() <= 32)
            std::memcpy(challenge.data() + 32 - plain.size(), plain.data(), plain.size());
        challenge.insert(challenge.end(), sessionId_.begin(), sessionId_.end());
        sshBytesT digest(16);
        EVP_Digest(challenge.data(), challenge.size(), digest.data(), nullptr, EVP_md5(), nullptr);
        return digest;
    }

    const sshBytesT &sessionId() const { return sessionId_; }

private:
    void KeysSet(uint32_t cipher, const sshBytesT &key)
    {
        cipher_ = cipher;
        for (int index = 0; index < 3; ++index) {
            DES_cblock block;
            std::memcpy(block, key.data() + (cipher == 3 ? 8 * index : 0), 8);
            DES_set_key_unchecked(&block, &schedule_[index]);
        }
        std::memset(ivOut_, 0, sizeof ivOut_);
        std::memset(ivIn_, 0, sizeof ivIn_);
    }
    void Pass(sshBytesT &data, int key, DES_cblock &iv, int direction)
    {
        sshBytesT out(data.size());
        DES_ncbc_encrypt(data.data(), out.data(), static_cast<long>(data.size()), &schedule_[key], &iv, direction);
        data = out;
    }
    void Encipher(sshBytesT &data)
    {
        Pass(data, 0, ivOut_[0], DES_ENCRYPT);
        if (cipher_ == 3) {
            Pass(data, 1, ivOut_[1], DES_DECRYPT);
            Pass(data, 2, ivOut_[2], DES_ENCRYPT);
        }
    }
    void Decipher(sshBytesT &data)
    {
        if (cipher_ == 3) {
            Pass(data, 2, ivIn_[2], DES_DECRYPT);
            Pass(data, 1, ivIn_[1], DES_ENCRYPT);
        }
        Pass(data, 0, ivIn_[0], DES_DECRYPT);
    }

    sshBytesT inbox_;
    uint32_t cipher_ = 0;
    DES_key_schedule schedule_[3];
    DES_cblock ivOut_[3];
    DES_cblock ivIn_[3];
    sshBytesT sessionId_;
};
