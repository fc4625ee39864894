// pki_bench: the PKI and LDAP work of the unit against the libraries and
// tools that do the same, in one run: certificate parses and full chain
// validations against libcrypto, and the LDAP client's searches against
// ldapsearch to the same slapd. Each part registers its benchmarks and
// gives its ratio rows; the ratios at the end are the unit's time over the
// reference's (below 1 the unit is faster).
#include "pki_bench.h"

#include <cstdio>

#include "app_utilities_ready.h"
#include "enco.h"
#include "mono.h"
#include "pki.h"
#include "pki_bench_ldap.h"
#include "shim_thread.h"

bool pkiBenchStart()
{
    // The same once-only start-up the LDAP rows' fixture makes.
    appTestUtilitiesReady();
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
    // The LDAP rows run after the certificate rows: their rig starts the
    // rest of the unit's services when its first run begins.
    pkiBenchLdapRegister();
    const pkiBenchRatiosT ldapRatios = pkiBenchLdapRatios();
    ratios.insert(ratios.end(), ldapRatios.begin(), ldapRatios.end());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPairRatioReporter reporter("unit's time over the reference's", std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    pkiBenchLdapEnd();
    benchmark::Shutdown();
    return 0;
}
