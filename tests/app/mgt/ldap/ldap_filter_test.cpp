// The string filter as the BER Filter the search carries: one row per
// filter, the bytes it must give or the code and trace line of its refusal.
#include <gtest/gtest.h>

#include <cstring>

#include "cmd_driver.h"
#include "ldap_unit.h"
#include "utlasn1.h"

namespace {

using U = ldapUnitTest;

std::string octets_f(const std::string &text) { return U::Tlv(0x04, text); }
std::string ava_f(uint8_t tag, const std::string &attribute, const std::string &value)
{
    return U::Tlv(tag, octets_f(attribute) + octets_f(value));
}

// The filter's bytes, or its code (the trace collected meanwhile).
uint32_t encode_f(const std::string &filter, std::string *bytes)
{
    utlAsn1TreeT *tree = utlAsn1TreeCreate();
    // A wrapper element, as the search request holds the filter.
    utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
    uint32_t code = ldap_Asn1AddFilter(tree, filter.data(), static_cast<uint32_t>(filter.size()), 0);
    if (code == 0 && utlAsn1TreeClose(tree) == 0)
        code = LDAP_RC_ENCODING_ERROR;
    uint8_t out[LDAP_REQUEST_OCTETS_MAX];
    uint32_t written = 0;
    if (code == 0) {
        utlAsn1NodeT *chain = utlAsn1TreeDetach(tree);
        written = utlAsn1TreeWrite(chain, out, sizeof out, 0);
        utlAsn1TreeNodesFree(chain, 0);
        if (written == 0)
            code = LDAP_RC_ENCODING_ERROR;
    } else {
        utlAsn1TreeDestroy(tree);
    }
    utlFreeArenaClear(&ldap_g.filterArena);
    if (code == 0) {
        uint32_t tag = 0;
        uint32_t header = 0;
        uint32_t length = 0;
        utlAsn1HeaderDecode(out, written, &tag, &header, &length);
        bytes->assign(reinterpret_cast<const char *>(out) + header, length);
    }
    return code;
}

class ldapFilterTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ldapInit();
        ldapDebugSet(LDAP_DEBUG_HANDLE_DEFAULT, 1);
        cmdDriverDiscard();
    }
    void TearDown() override { ldapDebugSet(LDAP_DEBUG_HANDLE_DEFAULT, 0); }
};

TEST_F(ldapFilterTest, FiltersGiveTheirBerForm)
{
    const std::string present = U::Tlv(0x87, "objectclass");
    const struct {
        const char *filter;
        std::string bytes;
    } cases[] = {
        {"(objectclass=*)", present},
        {"  ( objectclass=*)", present},
        {"(cn=* )", U::Tlv(0xA4, octets_f("cn") + U::Tlv(0x30, U::Tlv(0x82, " ")))},
        {"(cn=abc)", ava_f(0xA3, "cn", "abc")},
        {"(cn=)", ava_f(0xA3, "cn", "")},
        {"(cn~=abc)", ava_f(0xA8, "cn", "abc")},
        {"(cn>=b)", ava_f(0xA5, "cn", "b")},
        {"(cn<=b)", ava_f(0xA6, "cn", "b")},
        {"(cn;binary=x)", ava_f(0xA3, "cn;binary", "x")},
        {"(cn=\\2a)", ava_f(0xA3, "cn", "*")},
        {"(cn=\\2A\\5c)", ava_f(0xA3, "cn", "*\\")},
        {"(cn=\\z)", ava_f(0xA3, "cn", "z")},
        {"(cn=\\()", ava_f(0xA3, "cn", "(")},
        {"(cn=a*b*c)", U::Tlv(0xA4, octets_f("cn") + U::Tlv(0x30, U::Tlv(0x80, "a") + U::Tlv(0x81, "b") +
                                                                  U::Tlv(0x82, "c")))},
        {"(cn=*b*)", U::Tlv(0xA4, octets_f("cn") + U::Tlv(0x30, U::Tlv(0x81, "b")))},
        {"(cn=a*)", U::Tlv(0xA4, octets_f("cn") + U::Tlv(0x30, U::Tlv(0x80, "a")))},
        {"(cn=*c)", U::Tlv(0xA4, octets_f("cn") + U::Tlv(0x30, U::Tlv(0x82, "c")))},
        {"(cn=a**c)", U::Tlv(0xA4, octets_f("cn") + U::Tlv(0x30, U::Tlv(0x80, "a") + U::Tlv(0x81, "") +
                                                                  U::Tlv(0x82, "c")))},
        {"(cn=a\\2a*c)", U::Tlv(0xA4, octets_f("cn") + U::Tlv(0x30, U::Tlv(0x80, "a*") + U::Tlv(0x82, "c")))},
        {"(&(a=1)(b=2))", U::Tlv(0xA0, ava_f(0xA3, "a", "1") + ava_f(0xA3, "b", "2"))},
        {"(| (a=1) (b=*))", U::Tlv(0xA1, ava_f(0xA3, "a", "1") + U::Tlv(0x87, "b"))},
        {"(!(a=1))", U::Tlv(0xA2, ava_f(0xA3, "a", "1"))},
        {"(&(|(a=1)(!(b=2)))(c=3))",
         U::Tlv(0xA0, U::Tlv(0xA1, ava_f(0xA3, "a", "1") + U::Tlv(0xA2, ava_f(0xA3, "b", "2"))) +
                          ava_f(0xA3, "c", "3"))},
        {"(cn=a\\29b)", ava_f(0xA3, "cn", "a)b")},
    };
    for (const auto &c : cases) {
        std::string bytes;
        EXPECT_EQ(encode_f(c.filter, &bytes), 0u) << c.filter;
        EXPECT_EQ(U::Hex(bytes), U::Hex(c.bytes)) << c.filter;
    }
}

TEST_F(ldapFilterTest, BadFiltersAreRefusedWithTheirReason)
{
    const struct {
        const char *filter;
        uint32_t code;
        const char *trace;  // a line the refusal traces ("" none checked)
    } cases[] = {
        {"cn=a", LDAP_RC_FILTER_ERROR, "Error: not pointing to '('"},
        {"", LDAP_RC_FILTER_ERROR, "Error: not pointing to '('"},
        {"(a=1)(b=2)", LDAP_RC_FILTER_ERROR, "Error: Too Many Filters"},
        {"(!(a=1)(b=2))", LDAP_RC_FILTER_ERROR, "Error: Too Many Filters"},
        {"(&(a=1)(a=2)(a=3)(a=4)(a=5)(a=6)(a=7)(a=8)(a=9)(a=10)(a=11))", LDAP_RC_FILTER_ERROR,
         "Error: Too Many Filters"},
        {"(c n=1)", LDAP_RC_FILTER_ERROR, "LHS not valid"},
        {"(c_n=1)", LDAP_RC_FILTER_ERROR, "LHS not valid"},
        {"(=1)", LDAP_RC_FILTER_ERROR, "Error: LHS not seen"},
        {"(~=1)", LDAP_RC_FILTER_ERROR, "Error: LHS not seen"},
        {"(cn:dn:=1)", LDAP_RC_FILTER_ERROR, ""},
        {"(cn=1", LDAP_RC_FILTER_ERROR, ""},
        {"(&(cn=1)", LDAP_RC_FILTER_ERROR, ""},
        {"(cn1)", LDAP_RC_FILTER_ERROR, ""},
        {"(cn=\\2)", LDAP_RC_FILTER_ERROR, ""},
        {"(cn=a\\)", LDAP_RC_FILTER_ERROR, ""},
        {"(cn=1))", LDAP_RC_FILTER_ERROR, ""},
        {"(cn=1)x", LDAP_RC_FILTER_ERROR, "Error: Expecting ')'"},
        {"(&)", LDAP_RC_FILTER_ERROR, ""},
    };
    for (const auto &c : cases) {
        cmdDriverDiscard();
        std::string bytes;
        EXPECT_EQ(encode_f(c.filter, &bytes), c.code) << c.filter;
        const std::string trace = cmdDriverCollect().text(LDAP_DEBUG_HANDLE_DEFAULT);
        EXPECT_NE(trace.find(std::string("ldap_Asn1AddFilter:") + c.filter), std::string::npos) << trace;
        if (c.trace[0] != '\0')
            EXPECT_NE(trace.find(c.trace), std::string::npos) << c.filter << "\n" << trace;
    }
}

// Nesting is bounded by the text alone: a deep filter is refused as too
// deep to encode, never by running out of stack, and leaves nothing
// allocated behind.
TEST_F(ldapFilterTest, DeepNestingIsAnEncodingErrorNotACrash)
{
    std::string deep;
    for (int i = 0; i < 120; ++i)
        deep += "(!";
    deep += "(a=1)";
    for (int i = 0; i < 120; ++i)
        deep += ")";
    std::string bytes;
    EXPECT_EQ(encode_f(deep, &bytes), LDAP_RC_ENCODING_ERROR);
    std::string shallow = "(!(!(!(a=1))))";
    EXPECT_EQ(encode_f(shallow, &bytes), 0u);
}

}  // namespace
