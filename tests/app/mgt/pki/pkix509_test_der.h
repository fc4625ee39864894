// What the X.509 tests share: buffer chains made from bytes (split where a
// test wants the buffer edges), a tiny DER writer for hand-made
// certificates and CRLs, the parser's diagnostics, and a fixture that
// checks every test gives back its handles, elements and buffers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "mono.h"
#include "pkix509.h"
#include "utlasn1int.h"

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One DER element (definite length, shortest form).
inline Bytes Tlv(uint8_t tag, const Bytes &content)
{
    Bytes element{tag};
    const size_t n = content.size();
    if (n < 0x80) {
        element.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x100) {
        element.insert(element.end(), {0x81, static_cast<uint8_t>(n)});
    } else {
        element.insert(element.end(), {0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    }
    element.insert(element.end(), content.begin(), content.end());
    return element;
}
inline Bytes Seq(std::initializer_list<Bytes> parts)
{
    return Tlv(0x30, Cat(parts));
}
inline Bytes Text(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}
inline Bytes Oid(uint32_t index)
{
    const utlAsn1OidRowT &row = utlAsn1OidTable_g[index];
    return Tlv(0x06, Bytes(row.bytes.begin(), row.bytes.begin() + row.length));
}
// Name { SET { SEQUENCE { cn, PrintableString } } }.
inline Bytes CnName(const std::string &cn)
{
    return Seq({Tlv(0x31, Seq({Oid(UTL_ASN1_OID_CN), Tlv(0x13, Text(cn))}))});
}
inline Bytes Extension(uint32_t oid, const Bytes &value, int critical = -1)
{
    return critical < 0 ? Seq({Oid(oid), Tlv(0x04, value)})
                        : Seq({Oid(oid), Tlv(0x01, {static_cast<uint8_t>(critical ? 0xFF : 0)}),
                               Tlv(0x04, value)});
}

// A certificate of the given parts, with a 1024-bit dummy key and
// signature; defaults make a valid v3 certificate.
struct certPartsT {
    Bytes version = Tlv(0xA0, Tlv(0x02, {0x02}));
    Bytes serial = Tlv(0x02, {0x01, 0x23});
    Bytes issuer = CnName("issuer");
    Bytes subject = CnName("subject");
    Bytes extensions;  // the [3] element's content: a SEQUENCE of Extension
    Bytes signature = Tlv(0x03, Cat({Bytes{0x00}, Bytes(128, 0x5A)}));
};
inline Bytes CertBuild(const certPartsT &parts)
{
    const Bytes algorithm = Seq({Oid(6), Tlv(0x05, {})});
    const Bytes key = Tlv(0x03, Cat({Bytes{0x00}, Seq({Tlv(0x02, Cat({Bytes{0x00, 0xC1}, Bytes(127, 0x11)})),
                                                   Tlv(0x02, {0x01, 0x00, 0x01})})}));
    Bytes tbs = Cat({parts.version, parts.serial, algorithm, parts.issuer,
                     Seq({Tlv(0x17, Text("260101000000Z")), Tlv(0x17, Text("460101000000Z"))}),
                     parts.subject, Seq({Seq({Oid(2), Tlv(0x05, {})}), key})});
    if (!parts.extensions.empty())
        tbs = Cat({tbs, Tlv(0xA3, parts.extensions)});
    return Seq({Tlv(0x30, tbs), algorithm, parts.signature});
}

// A chain of pool buffers holding `bytes`, cut before each offset in `cuts`.
class chainT {
public:
    static constexpr size_t ROOM = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);

    explicit chainT(const Bytes &bytes, std::initializer_list<size_t> cuts = {})
    {
        // Cuts as asked, and more wherever a piece would not fit a buffer.
        std::vector<size_t> edges;
        size_t previous = 0;
        std::vector<size_t> asked(cuts);
        asked.push_back(bytes.size());
        for (size_t cut : asked) {
            EXPECT_TRUE(cut >= previous && cut <= bytes.size()) << "cuts in order, within the bytes";
            cut = std::min(std::max(cut, previous), bytes.size());
            while (cut - previous > ROOM)
                edges.push_back(previous += ROOM);
            edges.push_back(previous = cut);
        }
        size_t from = 0;
        switchPktT *last = nullptr;
        for (size_t edge : edges) {
            auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
            *buffer = switchPktT{};
            buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
            buffer->length = static_cast<uint16_t>(edge - from);
            std::memcpy(buffer->data, bytes.data() + from, edge - from);
            from = edge;
            if (last == nullptr)
                first_ = buffer;
            else
                last->nextBuffer = buffer;
            last = buffer;
        }
        first_->totalLength = static_cast<uint32_t>(bytes.size());
    }
    ~chainT()
    {
        if (first_ != nullptr)
            monoAppBufferChainFree(first_);
    }
    chainT(const chainT &) = delete;
    chainT &operator=(const chainT &) = delete;
    switchPktT *get() const { return first_; }
    // Hands the chain over (to pkiX509PemDecode, which owns its input).
    switchPktT *release()
    {
        switchPktT *chain = first_;
        first_ = nullptr;
        return chain;
    }
    // Takes a chain back (what the decoder answered) to free it at the end.
    void adopt(switchPktT *chain) { first_ = chain; }

private:
    switchPktT *first_ = nullptr;
};

// The bytes of a chain.
inline Bytes ChainBytes(const switchPktT *chain)
{
    Bytes bytes;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        bytes.insert(bytes.end(), buffer->data, buffer->data + buffer->length);
    return bytes;
}

inline std::string Hex(const uint8_t *bytes, size_t count)
{
    std::string text;
    char pair[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

// Parse handles are few: every test must give back all it took, and the
// elements, name attributes and buffers with them.
class PkiX509Test : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        pkiX509Init();
        nodes_ = utlFreeListInUseGet(&utlAsn1Nodes_g);
        attrs_ = utlFreeListInUseGet(&utlAsn1DnAttrs_g);
        buffers_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        EXPECT_EQ(utlFreeListInUseGet(&utlAsn1Nodes_g), nodes_) << "elements not given back";
        EXPECT_EQ(utlFreeListInUseGet(&utlAsn1DnAttrs_g), attrs_) << "attributes not given back";
        EXPECT_EQ(monoAppBufferFreeCountGet(), buffers_) << "buffers not given back";
        // Every handle is free again: all of them can be taken at once.
        std::vector<pkiX509T *> held;
        chainT one(CertBuild({}));
        for (uint32_t i = 0; i < PKI_X509_HANDLES; ++i)
            held.push_back(pkiX509CertParse(one.get()));
        for (pkiX509T *handle : held) {
            EXPECT_NE(handle, nullptr) << "a parse handle was not given back";
            pkiX509CertFree(handle);
        }
    }
    // The "PKI_X509:" diagnostics printed since the last call.
    static std::string Diagnostics() { return cmdDriverCollect().text(16); }

private:
    uint32_t nodes_ = 0;
    uint32_t attrs_ = 0;
    uint32_t buffers_ = 0;
};
