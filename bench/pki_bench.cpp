// pki_bench: the PKI and LDAP work of the unit against the tools that do
// the same, with the ratios of one run at the end. Each part registers its
// benchmarks and gives its ratio rows.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "pki_bench_ldap.h"

int main(int argc, char **argv)
{
    pkiBenchLdapRegister();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::vector<BenchPairRatioReporter::ratioT> ratios = pkiBenchLdapRatios();
    BenchPairRatioReporter reporter("pki (time ratio)", ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    pkiBenchLdapEnd();
    benchmark::Shutdown();
    return 0;
}
