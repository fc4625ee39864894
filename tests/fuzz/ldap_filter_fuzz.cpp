// The LDAP client's string-filter parser on any text: deep nesting,
// unbalanced parentheses, escapes. The filter is encoded into a tree as the
// search does, then written; the result is 0, 87 or 83 and nothing else,
// nothing is read past the text (AddressSanitizer), and every tree element,
// arena block and pool buffer comes back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_bytes.h"
#include "ldapint.h"
#include "mono.h"
#include "sys.h"
#include "utlasn1.h"

namespace {

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

bool initialise_f()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    sysUtilitiesInitialise();
    utlAsn1Init();
    ldapInit();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    if (!initialised || size > LDAP_OBJECT_TEXT_MAX)
        return 0;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const std::unique_ptr<uint8_t[]> text = fuzzBytesCopy(data, size);
    utlAsn1TreeT *tree = utlAsn1TreeCreate();
    utlAsn1TreeAdd(tree, UTL_ASN1_SEQUENCE, nullptr, 0, 1);
    uint32_t code = ldap_Asn1AddFilter(tree, reinterpret_cast<const char *>(text.get()), static_cast<uint32_t>(size), 0);
    check_f(code == 0 || code == LDAP_RC_FILTER_ERROR || code == LDAP_RC_ENCODING_ERROR);
    if (code == 0 && utlAsn1TreeClose(tree) != 0) {
        utlAsn1NodeT *chain = utlAsn1TreeDetach(tree);
        check_f(chain != nullptr);
        uint8_t out[LDAP_REQUEST_OCTETS_MAX];
        const uint32_t written = utlAsn1TreeWrite(chain, out, sizeof out, 0);
        // What was written is one element holding the filter.
        if (written != 0) {
            uint32_t tag = 0;
            uint32_t header = 0;
            uint32_t length = 0;
            check_f(utlAsn1HeaderDecode(out, written, &tag, &header, &length) == 1 && header + length == written);
        }
        utlAsn1TreeNodesFree(chain, 0);
    } else {
        utlAsn1TreeDestroy(tree);
    }
    utlFreeArenaClear(&ldap_g.filterArena);
    check_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
