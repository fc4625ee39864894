// A reference SSL 3.0 / TLS 1.0 client with RSA key exchange and
// RSA_WITH_3DES_EDE_CBC_SHA, written on libcrypto for the tests: it builds
// the client's records and reads the server's, so that the unit's server is
// checked against an implementation that is not its own (master secret, key
// block, FINISHED, MAC and CBC of both versions), and it keeps the master
// secret for a resumption.
#pragma once

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <cstring>
#include <string>
#include <vector>

namespace ssl_ref {

using Bytes = std::vector<uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes digest(const EVP_MD *md, const Bytes &data)
{
    Bytes out(EVP_MD_get_size(md));
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr);
    return out;
}

inline Bytes prf(const Bytes &secret, const std::string &label, const Bytes &seed, size_t length)
{
    EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "TLS1-PRF", nullptr);
    EVP_KDF_CTX *ctx = EVP_KDF_CTX_new(kdf);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char *>("MD5-SHA1"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SECRET, const_cast<uint8_t *>(secret.data()), secret.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, const_cast<char *>(label.data()), label.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, const_cast<uint8_t *>(seed.data()), seed.size()),
        OSSL_PARAM_construct_end()};
    Bytes out(length);
    EVP_KDF_derive(ctx, out.data(), out.size(), params);
    EVP_KDF_CTX_free(ctx);
    EVP_KDF_free(kdf);
    return out;
}

// SSL 3.0's expansion: MD5(secret + SHA-1("A"/"BB"/... + secret + seed)).
inline Bytes ssl3Expand(const Bytes &secret, const Bytes &seed, size_t length)
{
    Bytes out;
    for (int i = 0; out.size() < length; ++i) {
        const Bytes label(static_cast<size_t>(i + 1), static_cast<uint8_t>('A' + i));
        const Bytes inner = digest(EVP_sha1(), cat({label, secret, seed}));
        const Bytes block = digest(EVP_md5(), cat({secret, inner}));
        out.insert(out.end(), block.begin(), block.end());
    }
    out.resize(length);
    return out;
}

class clientT {
public:
    static constexpr uint8_t CT_CCS = 20, CT_ALERT = 21, CT_HANDSHAKE = 22, CT_DATA = 23;

    clientT(uint8_t minor, const std::string &serverKeyPem) : minor_(minor)
    {
        BIO *bio = BIO_new_mem_buf(serverKeyPem.data(), static_cast<int>(serverKeyPem.size()));
        key_ = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
    }
    ~clientT()
    {
        EVP_PKEY_free(key_);
        EVP_CIPHER_CTX_free(encrypt_);
        EVP_CIPHER_CTX_free(decrypt_);
    }

    // CLIENT HELLO offering the suites, optionally naming a session, with
    // the bytes of an extensions block (its length included) when given.
    Bytes Hello(const Bytes &suites = {0x00, 0x0A}, const Bytes &sessionId = {}, const Bytes &extensions = {})
    {
        transcript_.clear();
        random_.resize(32);
        RAND_bytes(random_.data(), 32);
        Bytes body = cat({{3, minor_},
                          random_,
                          {static_cast<uint8_t>(sessionId.size())},
                          sessionId,
                          {static_cast<uint8_t>(suites.size() >> 8), static_cast<uint8_t>(suites.size())},
                          suites,
                          {1, 0},
                          extensions});
        return Record(CT_HANDSHAKE, Message(1, body));
    }
    // The SSL 2.0 form with a 16-byte challenge: the client random is the
    // challenge, right-aligned.
    Bytes Ssl2Hello()
    {
        transcript_.clear();
        Bytes challenge(16);
        RAND_bytes(challenge.data(), 16);
        random_ = cat({Bytes(16, 0), challenge});
        const Bytes body = cat({{1, 3, minor_, 0, 3, 0, 0, 0, 16}, {0x00, 0x00, 0x0A}, challenge});
        transcript_ = body;
        return cat({{0x80, static_cast<uint8_t>(body.size())}, body});
    }

    // Takes the server's handshake records in the clear (SERVER HELLO,
    // CERTIFICATE, SERVER HELLO DONE; or for a resumption SERVER HELLO,
    // CHANGE CIPHER SPEC and FINISHED); false at anything unexpected.
    bool ServerFlight(const std::vector<Bytes> &records, bool resumed = false)
    {
        bool helloDone = false, finished = false;
        for (const Bytes &record : records) {
            if (record[0] == CT_CCS) {
                // Under the read keys in force until now, then the new ones.
                if (readOn_ && Unprotect(record) != Bytes{1})
                    return false;
                KeysMake();
                ReadKeysTake();
                readOn_ = true;
                continue;
            }
            Bytes payload = readOn_ ? Unprotect(record) : Bytes(record.begin() + 5, record.end());
            if (record[0] == CT_DATA) {
                data_.insert(data_.end(), payload.begin(), payload.end());
                continue;
            }
            if (record[0] != CT_HANDSHAKE)
                return false;
            for (size_t at = 0; at + 4 <= payload.size();) {
                const size_t length =
                    (size_t{payload[at + 1]} << 16) | (size_t{payload[at + 2]} << 8) | payload[at + 3];
                const Bytes message(payload.begin() + static_cast<long>(at),
                                    payload.begin() + static_cast<long>(at + 4 + length));
                const uint8_t type = payload[at];
                if (type == 2) {
                    serverVersion_ = message[5];
                    serverRandom_.assign(message.begin() + 6, message.begin() + 38);
                    sessionId_.assign(message.begin() + 39, message.begin() + 39 + message[38]);
                    suite_ = (uint32_t{message[39 + message[38]]} << 8) | message[40 + message[38]];
                } else if (type == 14) {
                    helloDone = true;
                } else if (type == 20) {
                    if (Bytes(message.begin() + 4, message.end()) != Finished(false))
                        return false;
                    finished = true;
                }
                transcript_.insert(transcript_.end(), message.begin(), message.end());
                at += 4 + length;
            }
        }
        return resumed ? finished : helloDone;
    }

    // CLIENT KEY EXCHANGE, CHANGE CIPHER SPEC and FINISHED (full handshake).
    Bytes KeyExchange()
    {
        preMaster_ = {3, 1};
        preMaster_.resize(48);
        RAND_bytes(preMaster_.data() + 2, 46);
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key_, nullptr);
        EVP_PKEY_encrypt_init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
        size_t length = 0;
        EVP_PKEY_encrypt(ctx, nullptr, &length, preMaster_.data(), preMaster_.size());
        Bytes encrypted(length);
        EVP_PKEY_encrypt(ctx, encrypted.data(), &length, preMaster_.data(), preMaster_.size());
        EVP_PKEY_CTX_free(ctx);
        encrypted.resize(length);
        if (Tls())
            encrypted = cat({{static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)}, encrypted});
        const Bytes cke = Record(CT_HANDSHAKE, Message(16, encrypted));
        const Bytes seed = cat({random_, serverRandom_});
        master_ = Tls() ? prf(preMaster_, "master secret", seed, 48) : ssl3Expand(preMaster_, seed, 48);
        return cat({cke, ChangeCipherSpecAndFinished()});
    }
    // After a resumed SERVER HELLO: the client's CHANGE CIPHER SPEC and FINISHED.
    Bytes ChangeCipherSpecAndFinished()
    {
        const Bytes ccs = Record(CT_CCS, {1});  // under the keys in force until now
        KeysMake();
        EVP_CIPHER_CTX_free(encrypt_);
        encrypt_ = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(encrypt_, EVP_des_ede3_cbc(), nullptr, keys_.clientKey.data(), keys_.clientIv.data());
        EVP_CIPHER_CTX_set_padding(encrypt_, 0);
        writeSequence_ = 0;
        writeOn_ = true;
        return cat({ccs, Record(CT_HANDSHAKE, Message(20, Finished(true)))});
    }

    // A record of the type, protected once this side's cipher is on.
    Bytes Record(uint8_t type, const Bytes &payload)
    {
        Bytes fragment = payload;
        if (writeOn_) {
            fragment = cat({payload, Mac(keys_.clientMac, writeSequence_++, type, payload)});
            const uint8_t pad = static_cast<uint8_t>(7 - fragment.size() % 8);
            fragment.resize(fragment.size() + pad + 1, pad);
            Bytes out(fragment.size());
            int length = 0;
            EVP_EncryptUpdate(encrypt_, out.data(), &length, fragment.data(), static_cast<int>(fragment.size()));
            fragment = out;
        }
        return cat(
            {{type, 3, minor_, static_cast<uint8_t>(fragment.size() >> 8), static_cast<uint8_t>(fragment.size())},
             fragment});
    }
    // A protected record of the server's, its payload in the clear (empty
    // when the MAC or the padding is wrong).
    Bytes Unprotect(const Bytes &record)
    {
        Bytes plain(record.size() - 5);
        int length = 0;
        EVP_DecryptUpdate(decrypt_, plain.data(), &length, record.data() + 5, static_cast<int>(plain.size()));
        const size_t pad = plain.back();
        if (pad + 1 + 20 > plain.size())
            return {};
        plain.resize(plain.size() - pad - 1);
        const Bytes mac(plain.end() - 20, plain.end());
        plain.resize(plain.size() - 20);
        if (Mac(keys_.serverMac, readSequence_++, record[0], plain) != mac)
            return {};
        return plain;
    }

    const Bytes &SessionId() const { return sessionId_; }
    const Bytes &Master() const { return master_; }
    uint32_t Suite() const { return suite_; }
    uint8_t ServerVersion() const { return serverVersion_; }
    // A later handshake on a new connection resumes with the kept master.
    void Resume(const Bytes &master) { master_ = master; }
    // A new handshake on this connection derives new keys at its CHANGE
    // CIPHER SPECs.
    void Renegotiate() { keysMade_ = false; }
    // Application data of the server that arrived among handshake records.
    std::string TakeData()
    {
        std::string taken(data_.begin(), data_.end());
        data_.clear();
        return taken;
    }

private:
    bool Tls() const { return serverVersion_ == 1; }

    Bytes Message(uint8_t type, const Bytes &body)
    {
        const Bytes message = cat({{type, static_cast<uint8_t>(body.size() >> 16),
                                    static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())},
                                   body});
        transcript_.insert(transcript_.end(), message.begin(), message.end());
        return message;
    }

    Bytes Finished(bool fromClient) const
    {
        if (Tls()) {
            const Bytes seed = cat({digest(EVP_md5(), transcript_), digest(EVP_sha1(), transcript_)});
            return prf(master_, fromClient ? "client finished" : "server finished", seed, 12);
        }
        const Bytes sender = fromClient ? Bytes{'C', 'L', 'N', 'T'} : Bytes{'S', 'R', 'V', 'R'};
        auto part = [&](const EVP_MD *md, size_t padLength) {
            const Bytes inner = digest(md, cat({transcript_, sender, master_, Bytes(padLength, 0x36)}));
            return digest(md, cat({master_, Bytes(padLength, 0x5C), inner}));
        };
        return cat({part(EVP_md5(), 48), part(EVP_sha1(), 40)});
    }

    Bytes Mac(const Bytes &secret, uint64_t sequence, uint8_t type, const Bytes &data) const
    {
        Bytes seq(8);
        for (int i = 0; i < 8; ++i)
            seq[static_cast<size_t>(i)] = static_cast<uint8_t>(sequence >> (56 - 8 * i));
        const Bytes length = {static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())};
        if (Tls()) {
            const Bytes input = cat({seq, {type, 3, 1}, length, data});
            Bytes out(20);
            unsigned int n = 0;
            HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()), input.data(), input.size(), out.data(),
                 &n);
            return out;
        }
        const Bytes inner = digest(EVP_sha1(), cat({secret, Bytes(40, 0x36), seq, {type}, length, data}));
        return digest(EVP_sha1(), cat({secret, Bytes(40, 0x5C), inner}));
    }

    void KeysMake()
    {
        if (keysMade_)
            return;
        keysMade_ = true;
        const Bytes seed = cat({serverRandom_, random_});
        const Bytes block = Tls() ? prf(master_, "key expansion", seed, 104) : ssl3Expand(master_, seed, 104);
        auto take = [&](size_t at, size_t n) {
            return Bytes(block.begin() + static_cast<long>(at), block.begin() + static_cast<long>(at + n));
        };
        pendingKeys_ = {take(0, 20), take(20, 20), take(40, 24), take(64, 24), take(88, 8), take(96, 8)};
        keys_.clientMac = pendingKeys_.clientMac;
        keys_.clientKey = pendingKeys_.clientKey;
        keys_.clientIv = pendingKeys_.clientIv;
    }
    // The server's side of the new keys, at its CHANGE CIPHER SPEC.
    void ReadKeysTake()
    {
        keys_.serverMac = pendingKeys_.serverMac;
        keys_.serverKey = pendingKeys_.serverKey;
        keys_.serverIv = pendingKeys_.serverIv;
        EVP_CIPHER_CTX_free(decrypt_);
        decrypt_ = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(decrypt_, EVP_des_ede3_cbc(), nullptr, keys_.serverKey.data(), keys_.serverIv.data());
        EVP_CIPHER_CTX_set_padding(decrypt_, 0);
        readSequence_ = 0;
    }

    struct keysT {
        Bytes clientMac, serverMac, clientKey, serverKey, clientIv, serverIv;
    };
    uint8_t minor_;
    EVP_PKEY *key_ = nullptr;
    Bytes random_, serverRandom_, sessionId_, preMaster_, master_, transcript_, data_;
    uint32_t suite_ = 0;
    uint8_t serverVersion_ = 0;
    keysT keys_, pendingKeys_;
    bool keysMade_ = false, readOn_ = false, writeOn_ = false;
    uint64_t readSequence_ = 0, writeSequence_ = 0;
    EVP_CIPHER_CTX *encrypt_ = nullptr;
    EVP_CIPHER_CTX *decrypt_ = nullptr;
};

}  // namespace ssl_ref
