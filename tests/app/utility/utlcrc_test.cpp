// The check values against python3's zlib.crc32 and binascii.crc_hqx and a
// bitwise CRC-16 written in the script, on the same inputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "utl_crc.h"
#include "utlcrc.h"

namespace {

// For each line of hex: zlib's CRC-32 (complemented at both ends), the
// reflected CRC-16 0xA001 from 0xFFFF, CRC-CCITT as crc_hqx over the
// bit-reversed bytes with its result bit-reversed (reflecting a CRC), and
// the XOR8 check.
constexpr const char *SCRIPT = R"(
import sys, zlib, binascii
def rev(v, bits):
    return int(format(v, '0%db' % bits)[::-1], 2)
def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ (0xA001 if crc & 1 else 0)
    return crc
for line in open(sys.argv[1]):
    data = bytes.fromhex(line.strip())
    ccitt = rev(binascii.crc_hqx(bytes(rev(b, 8) for b in data), 0xFFFF), 16)
    x = 0xFF
    for b in data:
        x ^= b
    print(zlib.crc32(data), crc16(data), ccitt, x)
)";

struct expectedT {
    uint32_t crc32;
    uint32_t crc16;
    uint32_t ccitt;
    uint32_t xor8;
};

std::vector<expectedT> python_f(const std::vector<std::vector<uint8_t>> &inputs)
{
    const std::string path = "/tmp/utlcrc_test_" + std::to_string(getpid());
    FILE *file = std::fopen(path.c_str(), "w");
    for (const auto &input : inputs) {
        for (uint8_t byte : input)
            std::fprintf(file, "%02x", byte);
        std::fprintf(file, "\n");
    }
    std::fclose(file);
    const std::string scriptPath = path + ".py";
    file = std::fopen(scriptPath.c_str(), "w");
    std::fputs(SCRIPT, file);
    std::fclose(file);
    std::vector<expectedT> results;
    FILE *tool = popen(("/usr/bin/python3 " + scriptPath + " " + path).c_str(), "r");
    expectedT row{};
    while (tool != nullptr && std::fscanf(tool, "%u %u %u %u", &row.crc32, &row.crc16, &row.ccitt, &row.xor8) == 4)
        results.push_back(row);
    if (tool != nullptr)
        pclose(tool);
    std::remove(path.c_str());
    std::remove(scriptPath.c_str());
    return results;
}

TEST(UtlCrc, CheckValuesMatchPythonOnTheSameInputs)
{
    std::vector<std::vector<uint8_t>> inputs = {{}, {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, {0x12, 0x34}, {0}};
    std::mt19937 random(153);
    for (uint32_t length : {1u, 7u, 64u, 255u, 1500u}) {
        std::vector<uint8_t> bytes(length);
        for (uint8_t &byte : bytes)
            byte = static_cast<uint8_t>(random());
        inputs.push_back(bytes);
    }
    const std::vector<expectedT> expected = python_f(inputs);
    ASSERT_EQ(expected.size(), inputs.size()) << "python3 did not answer";
    for (size_t index = 0; index < inputs.size(); ++index) {
        const auto &input = inputs[index];
        const auto length = static_cast<uint32_t>(input.size());
        uint32_t framework = UTL_CRC32_INITIAL;
        UtlCrc32Update(&framework, input.data(), length);
        const uint32_t ours = encoCrc32(input.data(), length, UTL_CRC32_INITIAL);
        EXPECT_EQ(ours, framework) << index;
        EXPECT_EQ(~ours, expected[index].crc32) << index;
        uint16_t crc16 = 0, ccitt = 0;
        uint8_t xor8 = 0;
        encoCrc16(input.data(), length, &crc16);
        encoCrcCcitt(input.data(), length, &ccitt);
        encoXor8(input.data(), length, &xor8);
        EXPECT_EQ(crc16, expected[index].crc16) << index;
        EXPECT_EQ(ccitt, expected[index].ccitt) << index;
        EXPECT_EQ(xor8, expected[index].xor8) << index;
    }
    // The fixed values: no bytes give 0xFF, 0x12 0x34 give 0xD9; the CRC-16
    // of "123456789" is its well-known check value.
    EXPECT_EQ(expected[0].xor8, 0xFFu);
    EXPECT_EQ(expected[2].xor8, 0xD9u);
    EXPECT_EQ(expected[1].crc16, 0x4B37u);
}

TEST(UtlCrc, Crc32ChainsAcrossBuffersFromAnyStart)
{
    const std::vector<uint8_t> bytes = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03};
    for (uint32_t start : {0u, UTL_CRC32_INITIAL}) {
        const uint32_t whole = encoCrc32(bytes.data(), 7, start);
        EXPECT_EQ(encoCrc32(bytes.data() + 3, 4, encoCrc32(bytes.data(), 3, start)), whole) << start;
    }
    EXPECT_EQ(encoCrc32(bytes.data(), 0, 0x1234u), 0x1234u);
}

}  // namespace
