// The page engine's text helpers: the tokenizer's modes and nesting, the
// content-type table, the number, network-address and VLAN-id readers, the
// name tables and the list searches by key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "guitext.h"
#include "http.h"
#include "mono.h"
#include "utllist.h"

namespace {

class guiTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
        utlListInit();
        guiTokenInit();
    }
    void TearDown() override
    {
        EXPECT_EQ(guiTokenDepthGet(), 0u) << "a tokenization was left open";
        guiTokenInit();
    }
};

// Every token of a tokenization, "<none>" for the final nullptr, ended.
std::vector<std::string> Tokens(const char *text, const char *delimiters, uint32_t mode, uint32_t calls)
{
    std::vector<std::string> tokens;
    for (uint32_t i = 0; i < calls; ++i) {
        const char *token = guiTokenGet(i == 0 ? text : nullptr, delimiters, mode);
        tokens.push_back(token != nullptr ? token : "<none>");
        if (token == nullptr)
            break;
    }
    guiTokenGet(nullptr, nullptr, GUI_TOKEN_END);
    return tokens;
}

TEST_F(guiTextTest, TokenizerModesSplitOnRunsOrOnSingleDelimiters)
{
    struct caseT {
        const char *text;
        const char *delimiters;
        uint32_t mode;
        std::vector<std::string> tokens;
    };
    const caseT cases[] = {
        {"a,,b", ",", GUI_TOKEN_RUNS, {"a", "b", "<none>"}},
        {"a,,b", ",", GUI_TOKEN_SINGLE, {"a", "", "b", "<none>"}},
        {",,,", ",", GUI_TOKEN_RUNS, {"<none>"}},
        {",x", ",", GUI_TOKEN_SINGLE, {"", "x", "<none>"}},
        {"  one two\tthree ", " \t", GUI_TOKEN_RUNS, {"one", "two", "three", "<none>"}},
        {"", ",", GUI_TOKEN_RUNS, {"<none>"}},
        {"whole", "", GUI_TOKEN_RUNS, {"whole", "<none>"}},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Tokens(c.text, c.delimiters, c.mode, 8), c.tokens) << c.text << " mode " << c.mode;
}

TEST_F(guiTextTest, TokenizerWorksOnACopyAndRefusesUnknownModes)
{
    const char text[] = "p q";
    ASSERT_STREQ(guiTokenGet(text, " ", GUI_TOKEN_RUNS), "p");
    EXPECT_STREQ(text, "p q");
    EXPECT_EQ(guiTokenGet(nullptr, " ", 3), nullptr);
    EXPECT_EQ(guiTokenGet("other", " ", 7), nullptr);
    EXPECT_EQ(guiTokenDepthGet(), 1u);
    EXPECT_STREQ(guiTokenGet(nullptr, " ", GUI_TOKEN_RUNS), "q");
    guiTokenGet(nullptr, nullptr, GUI_TOKEN_END);
    // Without an open tokenization there is nothing to go on with or end.
    EXPECT_EQ(guiTokenGet(nullptr, " ", GUI_TOKEN_RUNS), nullptr);
    EXPECT_EQ(guiTokenGet(nullptr, nullptr, GUI_TOKEN_END), nullptr);
}

TEST_F(guiTextTest, NestedTokenizationLeavesTheOuterPositionWhereItWas)
{
    ASSERT_STREQ(guiTokenGet("x y z", " ", GUI_TOKEN_RUNS), "x");
    EXPECT_STREQ(guiTokenGet("1,,2", ",", GUI_TOKEN_SINGLE), "1");
    EXPECT_EQ(Tokens("m.n", ".", GUI_TOKEN_RUNS, 4), (std::vector<std::string>{"m", "n", "<none>"}));
    EXPECT_STREQ(guiTokenGet(nullptr, ",", GUI_TOKEN_SINGLE), "");
    EXPECT_STREQ(guiTokenGet(nullptr, ",", GUI_TOKEN_SINGLE), "2");
    guiTokenGet(nullptr, nullptr, GUI_TOKEN_END);
    EXPECT_STREQ(guiTokenGet(nullptr, " ", GUI_TOKEN_RUNS), "y");
    EXPECT_STREQ(guiTokenGet(nullptr, " ", GUI_TOKEN_RUNS), "z");
    EXPECT_EQ(guiTokenGet(nullptr, " ", GUI_TOKEN_RUNS), nullptr);
    guiTokenGet(nullptr, nullptr, GUI_TOKEN_END);
}

TEST_F(guiTextTest, TextLongerThanAPoolBufferIsCutNotOverread)
{
    const std::string text(3 * MONO_APP_BUFFER_USER_SIZE, 'k');
    const char *token = guiTokenGet(text.c_str(), ",", GUI_TOKEN_RUNS);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(std::strlen(token), MONO_APP_BUFFER_USER_SIZE - 1);
    EXPECT_EQ(guiTokenGet(nullptr, ",", GUI_TOKEN_SINGLE), nullptr);
    guiTokenGet(nullptr, nullptr, GUI_TOKEN_END);
}

TEST_F(guiTextTest, ContentTypeByExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        {"page.gif", "image/gif"},       {"PAGE.GIF", "text/plain"},
        {"page.jpeg", "image/jpeg"},     {"archive.tar.gz", "text/plain"},
        {"readme", "text/plain"},        {"page.html", "text/plain"},
        {"a.au", "audio/basic"},         {"a.snd", "audio/basic"},
        {"a.wav", "audio/wav"},          {"a.mp3", "audio/wav"},
        {"a.jpg", "image/jpeg"},         {"a.jpe", "image/jpeg"},
        {"a.png", "image/png"},          {"a.txt", "text/plain"},
        {"a.css", "text/css"},           {"a.js", "application/x-javascript"},
        {"a.jsx", "text/plain"},         {"a.j", "text/plain"},
        {"a.pdf", "application/pdf"},    {"a.doc", "application/msword"},
        {"a.mpg", "video/mpeg"},         {"a.mpe", "video/mpeg"},
        {"a.ico", "image/x-icon"},       {"logo.gif.bak", "image/gif"},
        {"", "text/plain"},              {".", "text/plain"},
    };
    for (const auto &[name, type] : cases)
        EXPECT_STREQ(guiContentTypeGet(name), type) << name;
    // The lookup runs inside a caller's tokenization without disturbing it.
    ASSERT_STREQ(guiTokenGet("a.css b", " ", GUI_TOKEN_RUNS), "a.css");
    EXPECT_STREQ(guiContentTypeGet("x.png"), "image/png");
    EXPECT_STREQ(guiContentTypeGet("."), "text/plain");
    EXPECT_STREQ(guiTokenGet(nullptr, " ", GUI_TOKEN_RUNS), "b");
    guiTokenGet(nullptr, nullptr, GUI_TOKEN_END);
}

TEST_F(guiTextTest, TextContainsLooksOnlyWithinTheLength)
{
    const char block[] = "some outputEENDOFOUTPUT\r\n";
    const uint32_t end = static_cast<uint32_t>(std::strlen("some outputEENDOFOUTPUT"));
    EXPECT_EQ(guiTextContains(block, end, "ENDOFOUTPUT"), 1u);
    EXPECT_EQ(guiTextContains(block, end - 1, "ENDOFOUTPUT"), 0u);
    EXPECT_EQ(guiTextContains(block, 3, "ENDOFOUTPUT"), 0u);
    EXPECT_EQ(guiTextContains("abc", 3, "abcd"), 0u);
    EXPECT_EQ(guiTextContains("abc", 3, "c"), 1u);
}

TEST_F(guiTextTest, NumbersAndComparisons)
{
    struct caseT {
        const char *text;
        uint32_t ok;
        uint32_t value;
    };
    const caseT numbers[] = {
        {"0", 1, 0},          {"4294967295", 1, 4294967295u}, {"4294967296", 0, 7},
        {"00000000001", 0, 7}, {"", 0, 7},                    {"12a", 0, 7},
        {"-1", 0, 7},         {" 1", 0, 7},                    {"0000000009", 1, 9},
    };
    for (const caseT &c : numbers) {
        uint32_t value = 7;
        EXPECT_EQ(guiNumberGet(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    struct compareT {
        const char *a;
        const char *b;
        uint32_t op;
        uint32_t result;
    };
    const compareT compares[] = {
        {"9", "10", GUI_NUMBER_LESS, 1},    {"10", "9", GUI_NUMBER_LESS, 0},
        {"10", "9", GUI_NUMBER_GREATER, 1}, {"9", "9", GUI_NUMBER_GREATER, 0},
        {"9", "09", 0, 1},                  {"9", "10", 5, 0},
        {"x", "10", GUI_NUMBER_LESS, 0},    {"9", "x", GUI_NUMBER_GREATER, 0},
        {"x", "x", 0, 0},
    };
    for (const compareT &c : compares)
        EXPECT_EQ(guiNumberCompare(c.a, c.b, c.op), c.result) << c.a << " " << c.op << " " << c.b;
}

TEST_F(guiTextTest, NetworkAddressCheck)
{
    struct caseT {
        const char *address;
        const char *mask;
        uint32_t result;
    };
    const caseT cases[] = {
        {"10.1.0.0", "255.255.0.0", 1}, {"10.1.0.1", "255.255.0.0", 0},
        {"10.1.0.0", "255.0.255.0", 0}, {"0.0.0.0", "0.0.0.0", 1},
        {"10.1.0.0", "0.0.0.0", 0},     {"10.1.0.1", "255.255.255.255", 1},
        {"10.1.0", "255.255.0.0", 0},   {"10.1.0.0", "mask", 0},
        {"10.1.256.0", "255.255.0.0", 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(guiNetworkAddressCheck(c.address, c.mask), c.result) << c.address << " " << c.mask;
}

TEST_F(guiTextTest, VlanIdKeepsTwelveBits)
{
    uint32_t vlan = 0;
    EXPECT_EQ(guiVlanIdGet("4097", &vlan), 1u);
    EXPECT_EQ(vlan, 1u);
    EXPECT_EQ(guiVlanIdGet("4094", &vlan), 4094u);
    vlan = 0x1005;
    EXPECT_EQ(guiVlanIdGet("vlan", &vlan), 5u);
    EXPECT_EQ(vlan, 5u);
}

TEST_F(guiTextTest, PrivilegeAndCharacterClassNames)
{
    EXPECT_STREQ(guiPrivilegeName(1), "User");
    EXPECT_STREQ(guiPrivilegeName(2), "Manager");
    EXPECT_STREQ(guiPrivilegeName(3), "Sec. Officer");
    EXPECT_EQ(guiPrivilegeName(0), nullptr);
    EXPECT_EQ(guiPrivilegeName(4), nullptr);
    EXPECT_STREQ(guiCharClassName(0x40), "All");
    EXPECT_STREQ(guiCharClassName(0x08), "Digit");
    EXPECT_STREQ(guiCharClassName(0x80), "Printable Character");
    EXPECT_EQ(guiCharClassName(0x48), nullptr);
}

struct itemT {
    uint32_t words[3];
};

// The list's own match: all three words of the key.
uint32_t MatchThree(uintptr_t key, uintptr_t item)
{
    const auto *k = reinterpret_cast<const guiListKeyT *>(key);
    const auto *i = reinterpret_cast<const itemT *>(item);
    return k->a == i->words[0] && k->b == i->words[1] && k->c == i->words[2] ? UTL_LIST_MATCH : 0;
}

TEST_F(guiTextTest, ListSearchesHandTheThreeWordKeyToTheListsMatch)
{
    itemT first{{1, 2, 3}};
    itemT second{{1, 2, 4}};
    utlListT list = utlListCreate(UTL_LIST_FIFO, MatchThree, nullptr);
    utlListAdd(list, reinterpret_cast<uintptr_t>(&first));
    utlListAdd(list, reinterpret_cast<uintptr_t>(&second));
    EXPECT_EQ(guiListFindByKey(list, 1, 2, 4), reinterpret_cast<uintptr_t>(&second));
    EXPECT_EQ(guiListFindByKey(list, 1, 2, 5), 0u);
    EXPECT_EQ(guiListRemoveByKey(list, 1, 2, 3), reinterpret_cast<uintptr_t>(&first));
    EXPECT_EQ(utlListCountGet(list), 1u);
    EXPECT_EQ(guiListRemoveByKey(list, 1, 2, 3), 0u);
    EXPECT_EQ(utlListRemoveFirst(list), reinterpret_cast<uintptr_t>(&second));
    utlListDestroy(list);
}

// A client session record with these credentials (the fields may be
// filled to their last byte, without a NUL).
httpClientSessionT Client(const std::string &user, const std::string &password)
{
    httpClientSessionT client{};
    std::memcpy(client.userName, user.data(), std::min(user.size(), sizeof client.userName));
    std::memcpy(client.password, password.data(), std::min(password.size(), sizeof client.password));
    return client;
}

TEST_F(guiTextTest, BasicCredentialsAreTheBase64OfUserColonPassword)
{
    struct caseT {
        std::string user;
        std::string password;
        std::string encoded;
    };
    const std::string longest =
        "dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dT"
        "pwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBw";
    const caseT cases[] = {
        // RFC 7617's example, and what curl 7.88 sends for it and for the
        // factory account (captured from its requests).
        {"Aladdin", "open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"manager", "friend", "bWFuYWdlcjpmcmllbmQ="},
        {"manager", "", ""},
        {"", "friend", ""},
        // Longest texts: 67 characters each, one line of 180 characters.
        {std::string(67, 'u'), std::string(67, 'p'),
         longest},
        // Fields full to their end are read to their 67th character.
        {std::string(80, 'u'), std::string(80, 'p'),
         longest},
    };
    for (const caseT &c : cases) {
        const httpClientSessionT client = Client(c.user, c.password);
        char out[HTTP_BASIC_CREDENTIALS_SIZE];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(httpBasicCredentialsEncode(&client, out, sizeof out), c.encoded.size()) << c.user;
        EXPECT_EQ(std::string(out), c.encoded) << c.user;
    }
    // A buffer too small for the text gets the empty text, nothing past its end.
    const httpClientSessionT client = Client("Aladdin", "open sesame");
    char small[29];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(httpBasicCredentialsEncode(&client, small, sizeof small - 1), 0u);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(small[sizeof small - 1], 'x');
}

}  // namespace
