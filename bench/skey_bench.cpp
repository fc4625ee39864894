// One-time passwords through the S/KEY calculator (sequence 99: the initial
// key and 99 hash steps, then the six words) against the same 100 digests
// and folds done with the utility library's MD5 and MD4 directly, as time
// ratios of one run; then, as root, MAC-based learn-and-authorise per second
// of a booted unit against freeradius, with radclient's rate on the same
// requests to the same server as its reference (pa_mac_rate.h).
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"
#include "pa_mac_rate.h"
#include "skey.h"
#include "utlmd4.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t SEQUENCE_f = 99;
constexpr char SEED_f[] = "alpha1";
constexpr char PASS_PHRASE_f[] = "AbCdEfGhIjK";
constexpr uint32_t MAC_BASED_MACS_f = 200;

void Otp(benchmark::State &state, uint32_t md5)
{
    char out[SKEY_OTP_TEXT_SIZE];
    for (auto _ : state) {
        char seed[sizeof SEED_f];
        std::memcpy(seed, SEED_f, sizeof seed);
        if (skeyOtpCompute(out, SEQUENCE_f, seed, PASS_PHRASE_f, md5) == nullptr) {
            state.SkipWithError("the calculator refused the inputs");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
}

// The digest of the seed and pass phrase, then SEQUENCE_f digests of the
// 8-byte fold, each folded as the calculator folds them.
template <uint32_t digestSize, uint32_t (*digestFn)(const uint8_t *, uint32_t, uint8_t (&)[digestSize])>
void Folds(benchmark::State &state)
{
    uint8_t joined[sizeof SEED_f + sizeof PASS_PHRASE_f];
    std::memcpy(joined, SEED_f, sizeof SEED_f - 1);
    std::memcpy(joined + sizeof SEED_f - 1, PASS_PHRASE_f, sizeof PASS_PHRASE_f);
    const uint32_t length = sizeof SEED_f + sizeof PASS_PHRASE_f - 2;
    for (auto _ : state) {
        uint8_t digest[digestSize];
        uint8_t key[8];
        digestFn(joined, length, digest);
        for (uint32_t step = 0;; ++step) {
            for (uint32_t index = 0; index < sizeof key; ++index)
                key[index] = digest[index] ^ digest[index + 8];
            if (step == SEQUENCE_f)
                break;
            digestFn(key, sizeof key, digest);
        }
        benchmark::DoNotOptimize(key);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("skey/otp_md5_99", Otp, 1u);
    benchmark::RegisterBenchmark("skey/md5_folds_100", Folds<UTL_MD5_DIGEST_SIZE, utlMd5Digest>);
    benchmark::RegisterBenchmark("skey/otp_md4_99", Otp, 0u);
    benchmark::RegisterBenchmark("skey/md4_folds_100", Folds<UTL_MD4_DIGEST_SIZE, utlMd4Digest>);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPairRatioReporter reporter("one-time password time, calculator / digests alone", {
        {"otp md5 / md5 folds", "skey/otp_md5_99", "skey/md5_folds_100"},
        {"otp md4 / md4 folds", "skey/otp_md4_99", "skey/md4_folds_100"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    PaMacRateReport(MAC_BASED_MACS_f);
    benchmark::Shutdown();
    return 0;
}
