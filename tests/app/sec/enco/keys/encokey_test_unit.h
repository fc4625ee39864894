// The key store's tests: the file server on the board model's flash in the
// test process, the store started afresh with no key files, what the
// store prints to the console collected, and key file images built here
// from the file layout, byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "encokey.h"
#include "encokeyint.h"
#include "file_test_unit.h"
#include "shim_file.h"

class encoKeyTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        fileDeleteMatching("flash:*.ukf");
        fileDeleteMatching("flash:*.txt");
        encoKeyStart();
        cmdDriverDiscard();
    }
    void TearDown() override { fileDeleteMatching("flash:*.ukf"); }

    // What the store printed on the console since the last call.
    static std::string Printed() { return cmdDriverCollect().text(16); }

    static std::string KeyName(uint32_t keyId) { return "flash:enc" + std::to_string(keyId) + ".ukf"; }

public:
    // A file's bytes on the volume, for helpers outside the fixture.
    static std::string FileBytes(const std::string &name) { return Content(name); }
};

// A key file image as another unit would write it: the header of its
// version, big-endian, then the body bytes given.
struct keyImageT {
    uint32_t version = 0;
    uint32_t keyId = 1;
    uint32_t type = ENCO_KEY_TYPE_DES;
    uint32_t keyLength = 8;
    std::string description = "";
    uint32_t digest = 0;
    uint32_t module = 0;
    uint32_t ipv4 = 0;
    uint32_t family = 6;
    std::vector<uint8_t> ipv6 = std::vector<uint8_t>(16, 0);
    std::vector<uint8_t> body = std::vector<uint8_t>(8, 0x11);

    static void Put(std::string &out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>(value >> shift));
    }
    std::string Bytes() const
    {
        std::string out;
        Put(out, version);
        Put(out, keyId);
        Put(out, type);
        Put(out, keyLength);
        Put(out, 0);
        std::string field = description;
        field.resize(ENCO_KEY_DESCRIPTION_SIZE, '\0');
        out += field;
        Put(out, digest);
        Put(out, module);
        Put(out, ipv4);
        Put(out, 0);
        if (version == 1) {
            Put(out, family);
            out.append(ipv6.begin(), ipv6.end());
        }
        out.append(body.begin(), body.end());
        return out;
    }
};

// An RSA public key body as file words: the imported flag, the modulus of
// `words` words and the exponent 65537, big-endian words.
inline std::vector<uint8_t> RsaPublicBody(uint32_t words, uint32_t nCount)
{
    std::string out;
    keyImageT::Put(out, 1);
    keyImageT::Put(out, nCount);
    for (uint32_t index = 0; index < ENCO_KEY_RSA_WORDS; ++index)
        keyImageT::Put(out, index < words ? 0x80000001u + index : 0);
    keyImageT::Put(out, 1);
    keyImageT::Put(out, 65537);
    for (uint32_t index = 1; index < ENCO_KEY_RSA_WORDS; ++index)
        keyImageT::Put(out, 0);
    return {out.begin(), out.end()};
}
