// PKI against the libraries that do the same work, in one run: certificate
// parses and full chain validations against libcrypto. The ratios at the
// end are the unit's time over the reference's (below 1 the unit is faster).
#include "pki_bench.h"

#include <cstdio>

#include "enco.h"
#include "mono.h"
#include "pki.h"
#include "shim_thread.h"
#include "sys.h"

bool pkiBenchStart()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    sysUtilitiesInitialise();
    if (monoAppMainTaskSet() != TRUE)
        return false;
    encoModuleInit();
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    pkiBenchServe();
    pkiInit();
    pkiBenchServe();
    return true;
}

void pkiBenchServe()
{
    while (encoWorkWord_g != 0 || pkimWork_g != 0) {
        if (encoWorkWord_g != 0)
            encoService();
        if (pkimWork_g != 0)
            pkimService();
    }
}

int main(int argc, char **argv)
{
    if (!pkiBenchStart()) {
        std::fprintf(stderr, "the engine or the PKI module could not start\n");
        return 1;
    }
    pkiBenchRatiosT ratios;
    if (!pkiBenchValidateRegister(&ratios)) {
        std::fprintf(stderr, "a benchmark's set-up failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPairRatioReporter reporter("unit's time over the reference's", std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
