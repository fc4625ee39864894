// The key store's readers on any bytes: a user key file's image, and the
// four text formats of RSA public keys. The input's first byte picks the
// text format; all of it is also tried as a key file. What is accepted must
// be written back and read again as the same key.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "encokeyint.h"
#include "mono.h"
#include "sys.h"

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "enco_keyfile: %s\n", what);
    std::abort();
}

void KeyFile(const uint8_t *data, uint32_t size)
{
    static encoKeyRecordT record;
    static encoKeyRecordT again;
    static uint8_t image[ENCO_BUFFER_BYTES];
    if (encoKeyImageDecode(data, size, &record) == 0)
        return;
    const uint32_t length = encoKeyImageEncode(&record, image, sizeof image);
    if (length == 0)
        Fail("an accepted key file does not write back");
    if (encoKeyImageDecode(image, length, &again) == 0)
        Fail("a written key file does not read back");
    // The version follows the family when written, the rest must not move.
    again.version = record.version;
    if (std::memcmp(&record, &again, sizeof record) != 0)
        Fail("a key file read back differs");
}

void Text(const uint8_t *data, uint32_t size)
{
    if (size == 0)
        return;
    const uint32_t format = data[0] % 4 + 1;
    static encoKeyRsaBodyT key;
    static encoKeyRsaBodyT again;
    static uint8_t text[ENCO_BUFFER_BYTES];
    if (encoKeyTextParse(data + 1, size - 1, format, &key) == 0)
        return;
    const uint32_t length = encoKeyTextFormat(&key, format, 1, text, sizeof text);
    if (length == 0)
        Fail("an accepted key text does not write back");
    if (encoKeyTextParse(text, length, format, &again) == 0)
        Fail("a written key text does not read back");
    if (again.nCount != key.nCount || again.eCount != key.eCount ||
        std::memcmp(again.n, key.n, key.nCount * 4) != 0 || std::memcmp(again.e, key.e, key.eCount * 4) != 0)
        Fail("a key text read back differs");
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
    KeyFile(bytes.data(), count);
    Text(bytes.data(), count);
    return 0;
}
