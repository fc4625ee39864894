// PEM and bare base64 to DER: the markers, text around them, line ends,
// chains cut anywhere, output spread over buffers, and the refusals (each
// of which gives the input's buffers back).
#include <string>

#include "pki_test_ca.h"
#include "pkix509_test_der.h"
#include "utlbase64.h"

namespace {

class PkiX509Pem : public PkiX509Test {
protected:
    // Decodes `text` handed over as a chain cut at `cuts`; the bytes, or
    // "(none)" when refused.
    static std::string Decode(const std::string &text, std::initializer_list<size_t> cuts = {})
    {
        chainT chain(Bytes(text.begin(), text.end()), cuts);
        chain.adopt(pkiX509PemDecode(chain.release()));
        if (chain.get() == nullptr)
            return "(none)";
        const Bytes bytes = ChainBytes(chain.get());
        EXPECT_EQ(chain.get()->totalLength, bytes.size());
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string Base64(const std::string &bytes, uint32_t line = UTL_BASE64_LINE_PEM)
    {
        std::string text(utlBase64EncodedSize(static_cast<uint32_t>(bytes.size()), line), '\0');
        int32_t count = utlBase64Encode(reinterpret_cast<const uint8_t *>(bytes.data()),
                                        static_cast<uint32_t>(bytes.size()), text.data(),
                                        static_cast<uint32_t>(text.size()), line);
        text.resize(count > 0 ? static_cast<size_t>(count) : 0);
        return text;
    }
};

TEST_F(PkiX509Pem, FormsDecodeToTheSameDer)
{
    const Bytes der = pki_test_ca::read("ee2048.der");
    const std::string derText(der.begin(), der.end());
    const std::string body = Base64(derText);
    const Bytes pem = pki_test_ca::read("ee2048.pem");
    const Bytes b64 = pki_test_ca::read("ee2048.b64");

    struct rowT {
        const char *what;
        std::string text;
        std::initializer_list<size_t> cuts;
    };
    const rowT rows[] = {
        {"openssl's PEM", std::string(pem.begin(), pem.end()), {}},
        {"openssl's bare base64", std::string(b64.begin(), b64.end()), {}},
        {"PEM amid other text, CR LF lines", "Bag Attributes\r\nsubject=x\r\n-----BEGIN CERTIFICATE-----\r\n" + body +
                                                 "\r\n-----END CERTIFICATE-----\r\ntrailer - text\r\n",
         {}},
        {"X509 CERTIFICATE marker", "-----BEGIN X509 CERTIFICATE-----\n" + body + "\n-----END X509 CERTIFICATE-----\n",
         {}},
        {"CERTIFICATE REQUEST marker", "-----BEGIN CERTIFICATE REQUEST-----" + body + "-----END", {}},
        {"a lone dash before the marker", "- -----BEGIN CERTIFICATE-----" + body + "-----END", {}},
        {"one long line", "-----BEGIN CERTIFICATE-----" + Base64(derText, 0) + "-----END CERTIFICATE-----", {}},
        {"marker and lines cut across buffers", std::string(pem.begin(), pem.end()), {3, 20, 27, 28, 93, 700}},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Decode(row.text, row.cuts), derText);
    }
}

TEST_F(PkiX509Pem, DerPassesUnchanged)
{
    const Bytes der = pki_test_ca::read("inter.der");
    chainT chain(der, {400});
    switchPktT *given = chain.get();
    switchPktT *back = pkiX509PemDecode(chain.release());
    chain.adopt(back);
    EXPECT_EQ(back, given) << "the same chain handed back";
    EXPECT_EQ(ChainBytes(back), der);

    // After a marker, a body that is not base64 comes back cut to the body.
    EXPECT_EQ(Decode("-----BEGIN CERTIFICATE-----\x30\x03\x02\x01\x05-----END"), "\x30\x03\x02\x01\x05");
}

TEST_F(PkiX509Pem, BrokenTextIsRefused)
{
    const Bytes der = pki_test_ca::read("ee1024.der");
    const std::string body = Base64(std::string(der.begin(), der.end()));
    std::string missing = body;
    missing.erase(70, 1);  // a character lost from the second line
    std::string padded = body;
    padded.replace(64, 2, "==");  // padding mid-text
    const struct {
        const char *what;
        std::string text;
    } rows[] = {
        {"marker without a later dash", "-----BEGIN CERTIFICATE-----\n" + body},
        {"a character missing", "-----BEGIN CERTIFICATE-----\n" + missing + "\n-----END CERTIFICATE-----\n"},
        {"padding before the end", "-----BEGIN CERTIFICATE-----\n" + padded + "\n-----END CERTIFICATE-----\n"},
        {"bare base64 cut mid-group", body.substr(0, body.size() - 3)},
        {"empty body", "-----BEGIN CERTIFICATE----------END CERTIFICATE-----"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Decode(row.text), "(none)");
    }
    // A marker running past the data is no marker: the text is returned as
    // it is, for the DER parse to refuse.
    EXPECT_EQ(Decode("xx-----BEGIN CERTIFIC"), "xx-----BEGIN CERTIFIC");
}

// Decoded bytes fill a buffer to at least 1868 bytes before the next one is
// started; a CRL-sized text spreads over several.
TEST_F(PkiX509Pem, LargeBodiesSpreadOverBuffers)
{
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    const std::string text = "-----BEGIN CERTIFICATE-----\r\n" + Base64(bytes) + "-----END CERTIFICATE-----\r\n";
    chainT chain(Bytes(text.begin(), text.end()), {1000, 2000, 3000, 4000, 5000, 6000});
    chain.adopt(pkiX509PemDecode(chain.release()));
    ASSERT_NE(chain.get(), nullptr);
    std::vector<uint32_t> lengths;
    for (const switchPktT *buffer = chain.get(); buffer != nullptr; buffer = buffer->nextBuffer)
        lengths.push_back(buffer->length);
    EXPECT_EQ(lengths, (std::vector<uint32_t>{1872, 1872, 1256}));
    const Bytes out = ChainBytes(chain.get());
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
}

}  // namespace
