// The encryption engine against the libraries that do the same work, in one
// run: DES-CBC and 3DES-CBC, RSA-1024 signatures and verifications and
// HMAC-SHA-1 against libcrypto's through EVP (single DES through its legacy
// provider), and LZS against zlib's deflate at level 1, speed and size. The
// ratios at the end are the engine's time over the reference's.
#include "enco_bench.h"

#include <openssl/provider.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (!encoBenchStart()) {
        std::fprintf(stderr, "the engine could not start\n");
        return 1;
    }
    // Single DES lives in libcrypto's legacy provider.
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER *standard = OSSL_PROVIDER_load(nullptr, "default");
    encoBenchRatiosT ratios;
    if (!encoBenchDesAdd(&ratios) || !encoBenchRsaAdd(&ratios) || !encoBenchHmacAdd(&ratios) ||
        !encoBenchLzsAdd(&ratios)) {
        std::fprintf(stderr, "a benchmark's set-up failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPairRatioReporter reporter("engine's time over the reference's", std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    encoBenchLzsSizesPrint();
    benchmark::Shutdown();
    if (legacy != nullptr)
        OSSL_PROVIDER_unload(legacy);
    if (standard != nullptr)
        OSSL_PROVIDER_unload(standard);
    return 0;
}
