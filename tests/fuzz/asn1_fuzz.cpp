// The ASN.1 readers on bytes from a peer: every single-element decoder, the
// element tree parsed and written back, the scanner with the formats a
// certificate and a name are read with, and distinguished names decoded,
// formatted, parsed back from their text and encoded. A written tree must
// read back as itself, an encoded name decode into one that encodes the same,
// and every element, context and attribute taken must be given back.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mono.h"
#include "sys.h"
#include "utlasn1.h"
#include "utlasn1int.h"

namespace {

void Decoders(const uint8_t *data, uint32_t size)
{
    static std::array<uint8_t, UTL_ASN1_COPY_MAX> buffer;
    uint32_t tag = 0;
    uint32_t header = 0;
    uint32_t length = 0;
    uint8_t flag = 0;
    uint32_t index = 0;
    uint32_t fullYear = 0;
    utlDateTimeT record{};
    utlAsn1LengthDecode(data + (size > 1 ? 1 : 0), size > 1 ? size - 1 : 0);
    utlAsn1HeaderDecode(data, size, &tag, &header, &length);
    utlAsn1BooleanDecode(data, size, &flag);
    utlAsn1IntegerDecode(data, size, buffer.data(), &length);
    utlAsn1BitStringDecode(data, size, buffer.data(), &length);
    utlAsn1OctetStringDecode(data, size, buffer.data(), &length);
    utlAsn1NullCheck(data, size);
    utlAsn1OidDecode(data, size, &index);
    utlAsn1StringDecode(data, size, &tag, buffer.data(), &length);
    utlAsn1UtcTimeDecode(data, size, &record);
    utlAsn1GenTimeDecode(data, size, &record);
    utlAsn1TimeDecode(data, size, &record, &fullYear);
    utlAsn1IntValueDecode(data, size < 4 ? size : 4);
}

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "asn1_fuzz: %s\n", what);
    std::abort();
}

// The DER a parsed tree is written as; empty when it does not parse or write.
std::vector<uint8_t> Rewritten(const uint8_t *data, uint32_t size)
{
    utlAsn1NodeT *chain = utlAsn1TreeParse(data, size, 0);
    if (chain == nullptr) {
        return {};
    }
    std::vector<uint8_t> written(size + 16);
    written.resize(utlAsn1TreeWrite(chain, written.data(), static_cast<uint32_t>(written.size()), 0));
    utlAsn1TreeNodesFree(chain, 0);
    return written;
}

// What a tree writes reads back into the same tree.
void Tree(const uint8_t *data, uint32_t size)
{
    const std::vector<uint8_t> once = Rewritten(data, size);
    if (!once.empty() && Rewritten(once.data(), static_cast<uint32_t>(once.size())) != once) {
        Fail("a written tree does not read back as itself");
    }
}

// The DER Name of a list; empty when it cannot be encoded.
std::vector<uint8_t> NameEncoded(const utlAsn1DnAttrT *list)
{
    std::vector<uint8_t> der(2048);
    der.resize(utlAsn1DnEncode(der.data(), static_cast<uint32_t>(der.size()), list));
    return der;
}

void Scans(const uint8_t *data, uint32_t size)
{
    const uint8_t *a = nullptr;
    const uint8_t *b = nullptr;
    const uint8_t *c = nullptr;
    uint32_t tag = 0;
    uint32_t al = 0;
    uint32_t bl = 0;
    uint32_t cl = 0;
    utlAsn1Scan(data, size, "{{<i>i{o", &tag, &a, &al, &b, &bl, &c, &cl);
    utlAsn1Scan(data, size, "{{}{o}r", &a, &al, &b, &bl);
    utlAsn1Scan(data, size, "[{os]}", &a, &al, &b, &bl);
    utlAsn1Scan(data, size, "{ieB}", &a, &al, &b, &bl, &c, &cl);
    utlAsn1Scan(data, size, "{bng", &a, &al, &b, &bl);
    utlAsn1Scan(data, size, "t{u<s>", &tag, &a, &al, &tag, &b, &bl);
}

void Names(const uint8_t *data, uint32_t size)
{
    utlAsn1DnAttrT *list = utlAsn1DnAlloc();
    if (list == nullptr) {
        return;
    }
    utlAsn1DnDecode(data, size, list);
    std::array<char, 8 * (UTL_ASN1_DN_VALUE_MAX + 8)> text{};
    uint32_t length = utlAsn1DnFormat(text.data(), list, static_cast<uint32_t>(text.size()));
    // An encoded name decodes into a list that encodes the same.
    const std::vector<uint8_t> der = NameEncoded(list);
    utlAsn1DnFree(utlAsn1DnCopy(list));
    utlAsn1DnFree(list);
    if (!der.empty()) {
        utlAsn1DnAttrT *again = utlAsn1DnAlloc();
        const bool read = again != nullptr && utlAsn1DnDecode(der.data(), static_cast<uint32_t>(der.size()), again);
        const bool same = read && NameEncoded(again) == der;
        utlAsn1DnFree(again);
        if (!same) {
            Fail("an encoded name does not decode into the same name");
        }
    }
    utlAsn1DnAttrT *parsed = utlAsn1DnParse(text.data(), length);
    if (parsed != nullptr) {
        NameEncoded(parsed);
        utlAsn1DnFree(parsed);
    }
    // The input itself as a name's text.
    std::vector<char> typed(data, data + size);
    typed.push_back('\0');
    utlAsn1DnFree(utlAsn1DnParse(typed.data(), size));
}

uint32_t InUse()
{
    return utlFreeListInUseGet(&utlAsn1Nodes_g) + utlFreeListInUseGet(&utlAsn1Trees_g) +
           utlFreeListInUseGet(&utlAsn1DnAttrs_g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised =
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) && (sysUtilitiesInitialise(), true);
    (void)initialised;
    // A copy of exactly the input's size, so that a read past it is seen.
    std::vector<uint8_t> bytes(data, data + size);
    const auto count = static_cast<uint32_t>(size);
    const uint32_t before = InUse();
    Decoders(bytes.data(), count);
    Tree(bytes.data(), count);
    Scans(bytes.data(), count);
    Names(bytes.data(), count);
    if (InUse() != before) {
        Fail("elements, contexts or attributes not given back");
    }
    return 0;
}
