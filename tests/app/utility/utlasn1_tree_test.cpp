// The element tree, the format-driven builder and the scanner: DER written
// from letters, contents read back within their enclosing elements, trees
// parsed from bytes, and hostile bytes refused without reading past them.
#include <random>

#include "utlasn1_fixture.h"

namespace {

class UtlAsn1Tree : public UtlAsn1Test {};

TEST_F(UtlAsn1Tree, BuildWritesTheLettersAsDer)
{
    uint8_t out[64];
    const uint8_t five = 0x05;
    ASSERT_EQ(utlAsn1Build(out, sizeof out, "{in}", &five, 1U), 7U);
    EXPECT_EQ(Hex(out, 7), "30 05 02 01 05 05 00");
    EXPECT_EQ(utlAsn1Build(out, 6, "{in}", &five, 1U), 0U) << "no room";

    // The t tag applies to the next element only; a SEQUENCE keeps its constructed bit.
    const uint8_t a = 1, b = 2, s = 0xEE;
    ASSERT_EQ(utlAsn1Build(out, sizeof out, "{it{ists}}", &a, 1U, 0x60U, &b, 1U, &s, 1U, 0x81U, &s, 1U),
              16U);
    EXPECT_EQ(Hex(out, 16), "30 0E 02 01 01 60 09 02 01 02 04 01 EE 81 01 EE");

    // Raw bytes go in as given; < opens an element of the given tag, and r ends a pending t.
    const uint8_t raw[] = {0x05, 0x00};
    ASSERT_EQ(utlAsn1Build(out, sizeof out, "<r>tri", 0xA0U, raw, 2U, 0x85U, raw, 2U, &a, 1U), 9U);
    EXPECT_EQ(Hex(out, 9), "A0 02 05 00 05 00 02 01 01");
}

TEST_F(UtlAsn1Tree, BuildRefusesMalformedFormats)
{
    uint8_t out[64];
    const uint8_t five = 0x05;
    for (const char *format : {"", "{}", "{i", "}", "{i}}", "{i]x", "[{n}", "{i}q"})
        EXPECT_EQ(utlAsn1Build(out, sizeof out, format, &five, 1U, &five, 1U), 0U) << format;
    // Ten levels below the top are written, eleven are not.
    EXPECT_EQ(utlAsn1Build(out, sizeof out, "{{{{{{{{{{n}}}}}}}}}}"), 22U);
    EXPECT_EQ(utlAsn1Build(out, sizeof out, "{{{{{{{{{{{n}}}}}}}}}}}"), 0U);
}

TEST_F(UtlAsn1Tree, ScanReadsContentsWithinTheirElements)
{
    const Bytes two = {0x30, 0x06, 0x02, 0x01, 0x05, 0x02, 0x01, 0x07};
    const uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstLength = 0, secondLength = 0;
    const uint8_t *end = utlAsn1Scan(two.data(), 8, "{ii", &first, &firstLength, &second, &secondLength);
    ASSERT_EQ(end, two.data() + 8);
    EXPECT_EQ(Hex(first, firstLength), "05");
    EXPECT_EQ(Hex(second, secondLength), "07");

    // The second INTEGER lies past the SEQUENCE, or past the bytes: refused.
    const Bytes shortSequence = {0x30, 0x03, 0x02, 0x01, 0x05, 0x02, 0x01, 0x07};
    EXPECT_EQ(utlAsn1Scan(shortSequence.data(), 8, "{ii", &first, &firstLength, &second, &secondLength),
              nullptr);
    EXPECT_EQ(utlAsn1Scan(two.data(), 7, "{ii", &first, &firstLength, &second, &secondLength), nullptr);
    // After a closing letter the outer element's bound applies again.
    EXPECT_EQ(utlAsn1Scan(shortSequence.data(), 8, "{i}i", &first, &firstLength, &second, &secondLength),
              shortSequence.data() + 8);
    // Wrong tags and unknown letters.
    EXPECT_EQ(utlAsn1Scan(two.data(), 8, "[", nullptr), nullptr);
    EXPECT_EQ(utlAsn1Scan(two.data(), 8, "{s", &first, &firstLength), nullptr);
    EXPECT_EQ(utlAsn1Scan(two.data(), 8, "{x"), nullptr);

    const uint8_t *raw = nullptr;
    uint32_t rawSize = 0, tag = 0, openTag = 0;
    ASSERT_EQ(utlAsn1Scan(two.data(), 8, "<tr", &openTag, &tag, &raw, &rawSize), two.data() + 5);
    EXPECT_EQ(openTag, 0x30U);
    EXPECT_EQ(tag, 0x02U);
    EXPECT_EQ(Hex(raw, rawSize), "02 01 05");
}

// What a built element tree looks like, for comparing two trees.
std::string Shape(const utlAsn1NodeT *chain)
{
    std::string text;
    for (const utlAsn1NodeT *node = chain; node != nullptr; node = node->next) {
        text += std::to_string(node->tag) + ":" + std::to_string(node->length);
        if (node->child != nullptr) text += "(" + Shape(node->child) + ")";
        text += " ";
    }
    return text;
}

TEST_F(UtlAsn1Tree, ParseGivesElementsOrNothing)
{
    const Bytes null = {0x05, 0x00};
    utlAsn1NodeT *chain = utlAsn1TreeParse(null.data(), 2, 0);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(Shape(chain), "5:0 ");
    EXPECT_EQ(utlAsn1TreeNodesFree(chain, 0), 1U);

    const Bytes refused[] = {
        {0x04, 0x00},                          // an empty primitive other than NULL
        {0x1F, 0x01, 0x00},                    // high tag number
        {0x30, 0x03, 0x02, 0x01},              // content past the bytes
        {0x30, 0x04, 0x02, 0x03, 0x01, 0x02},  // child past its parent
        {0x30, 0x84, 0xFF, 0xFF, 0xFF, 0xF0, 0x05, 0x00},
        {0x30, 0x80, 0x05, 0x00, 0x00, 0x00},  // indefinite length
        {0x05, 0x00, 0x02},                    // a trailing header cut short
        {0x05, 0x00, 0x00, 0x00},              // an end-of-contents marker after an element
        {0x30, 0x05, 0x02, 0x01, 0x05, 0x00, 0x07},  // a child, then a zero byte and more
    };
    for (const Bytes &bytes : refused)
        EXPECT_EQ(utlAsn1TreeParse(bytes.data(), static_cast<uint32_t>(bytes.size()), 0), nullptr)
            << Hex(bytes);

    // Empty constructed elements (an empty attribute set) parse and write back.
    const Bytes emptySet = {0x30, 0x05, 0x02, 0x01, 0x00, 0xA0, 0x00};
    chain = utlAsn1TreeParse(emptySet.data(), 7, 0);
    ASSERT_NE(chain, nullptr);
    uint8_t out[16];
    ASSERT_EQ(utlAsn1TreeWrite(chain, out, sizeof out, 0), 7U);
    EXPECT_EQ(Hex(out, 7), Hex(emptySet));
    EXPECT_EQ(utlAsn1TreeWrite(chain, out, 6, 0), 0U) << "no room";
    utlAsn1TreeNodesFree(chain, 0);

    // A private element whose tag byte is the raw marker (0xC1) is kept whole
    // and written back with its header.
    const Bytes privateOne = {0x30, 0x06, 0xC1, 0x01, 0xFF, 0xC1, 0x01, 0x00};
    chain = utlAsn1TreeParse(privateOne.data(), 8, 0);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(utlAsn1TreeWrite(chain, out, sizeof out, 0), 8U);
    EXPECT_EQ(Hex(out, 8), Hex(privateOne));
    utlAsn1TreeNodesFree(chain, 0);
}

TEST_F(UtlAsn1Tree, ParseStopsAtTenLevels)
{
    Bytes nested = {0x05, 0x00};
    for (int level = 0; level < 10; ++level) {
        nested.insert(nested.begin(), {0x30, static_cast<uint8_t>(nested.size())});
    }
    utlAsn1NodeT *chain = utlAsn1TreeParse(nested.data(), static_cast<uint32_t>(nested.size()), 0);
    ASSERT_NE(chain, nullptr);
    utlAsn1TreeNodesFree(chain, 0);
    nested.insert(nested.begin(), {0x30, static_cast<uint8_t>(nested.size())});
    EXPECT_EQ(utlAsn1TreeParse(nested.data(), static_cast<uint32_t>(nested.size()), 0), nullptr);
}

// Random changes to a valid structure never read outside the bytes (the
// copy is exactly as long as the bytes), and what parses writes back.
TEST_F(UtlAsn1Tree, DamagedBytesParseCleanly)
{
    uint8_t buffer[512];
    const uint8_t payload[40] = {1, 2, 3};
    const uint32_t size = utlAsn1Build(buffer, sizeof buffer, "{i{os}[{on}]<s>tB}", payload, 3U,
                                       payload, 5U, payload, 40U, payload, 4U, 0xA3U, payload, 20U,
                                       0x83U, payload, 9U);
    ASSERT_GT(size, 0U);
    std::mt19937 random(17);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> damaged(buffer, buffer + size);
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < changes; ++c) damaged[random() % size] = static_cast<uint8_t>(random());
        const uint32_t length = static_cast<uint32_t>(random() % (size + 1));
        std::vector<uint8_t> exact(damaged.begin(), damaged.begin() + length);
        utlAsn1NodeT *chain = utlAsn1TreeParse(exact.data(), length, 0);
        if (chain == nullptr) continue;
        std::vector<uint8_t> rewritten(length + 8);
        const uint32_t written = utlAsn1TreeWrite(chain, rewritten.data(), length + 8, 0);
        if (written != 0) {
            EXPECT_LE(written, length);
        }
        utlAsn1TreeNodesFree(chain, 0);
    }
}

TEST_F(UtlAsn1Tree, TreesBuiltByHandCloseAndDetach)
{
    utlAsn1TreeT *tree = utlAsn1TreeCreate();
    const uint8_t value[] = {0x2A};
    EXPECT_EQ(utlAsn1TreeClose(tree), 0U) << "nothing open";
    utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
    EXPECT_EQ(utlAsn1TreeClose(tree), 0U) << "no children";
    utlAsn1TreeAdd(tree, UTL_ASN1_INTEGER, value, 1, 0);
    EXPECT_EQ(utlAsn1TreeDetach(tree), nullptr) << "still open";
    ASSERT_EQ(utlAsn1TreeClose(tree), 1U);
    utlAsn1NodeT *chain = utlAsn1TreeDetach(tree);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(Shape(chain), "48:3(2:1 ) ");
    utlAsn1TreeNodesFree(chain, 0);

    tree = utlAsn1TreeCreate();
    utlAsn1TreeAdd(tree, UTL_ASN1_SET, nullptr, 0, 1);
    utlAsn1TreeAdd(tree, UTL_ASN1_INTEGER, value, 1, 0);
    utlAsn1TreeDestroy(tree);  // frees the open element and its child

    // A tree built deeper than a parse may go is freed whole.
    tree = utlAsn1TreeCreate();
    for (int level = 0; level < 12; ++level)
        utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
    utlAsn1TreeAdd(tree, UTL_ASN1_INTEGER, value, 1, 0);
    for (int level = 0; level < 12; ++level)
        ASSERT_EQ(utlAsn1TreeClose(tree), 1U) << level;
    chain = utlAsn1TreeDetach(tree);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(utlAsn1TreeNodesFree(chain, 0), 1U);
}

TEST_F(UtlAsn1Tree, NodePrintShowsTagLengthAndContent)
{
    const Bytes octets = {0x04, 0x03, 0xDE, 0xAD, 0x01};
    utlAsn1NodeT *chain = utlAsn1TreeParse(octets.data(), 5, 0);
    ASSERT_NE(chain, nullptr);
    cmdDriverDiscard();
    utlAsn1NodePrint(16, chain);
    const std::string text = cmdDriverCollect().text(16);
    EXPECT_NE(text.find("\r\nasn1e: 4 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("de"), std::string::npos) << text;
    utlAsn1TreeNodesFree(chain, 0);
}

}  // namespace
