// A reference signature check for the X.509 tests: libcrypto's big
// numbers over a key record the getters filled.
#pragma once

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <algorithm>

#include "pkix509_test_der.h"

inline Bytes Words(const uint32_t *words, uint32_t count)
{
    Bytes bytes;
    for (uint32_t i = count; i-- > 0;)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(words[i] >> shift));
    return bytes;
}

// Checks a PKCS#1 v1.5 SHA-1 signature over `signed_` with the key record,
// by libcrypto's big numbers: signature^e mod n must end in the digest.
inline bool SignatureVerifies(const Bytes &signed_, const Bytes &signature, const encoKeyRsaBodyT &key)
{
    const Bytes n = Words(key.n, key.nCount);
    const Bytes e = Words(key.e, key.eCount);
    BIGNUM *bn = BN_bin2bn(n.data(), static_cast<int>(n.size()), nullptr);
    BIGNUM *be = BN_bin2bn(e.data(), static_cast<int>(e.size()), nullptr);
    BIGNUM *bs = BN_bin2bn(signature.data(), static_cast<int>(signature.size()), nullptr);
    BIGNUM *br = BN_new();
    BN_CTX *context = BN_CTX_new();
    BN_mod_exp(br, bs, be, bn, context);
    Bytes block(static_cast<size_t>(BN_num_bytes(bn)));
    BN_bn2binpad(br, block.data(), static_cast<int>(block.size()));
    BN_free(bn);
    BN_free(be);
    BN_free(bs);
    BN_free(br);
    BN_CTX_free(context);
    uint8_t digest[20];
    unsigned int length = 0;
    EVP_Digest(signed_.data(), signed_.size(), digest, &length, EVP_sha1(), nullptr);
    return block.size() > 20 && std::equal(digest, digest + 20, block.end() - 20) && block[0] == 0 &&
           block[1] == 1;
}

