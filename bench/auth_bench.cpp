// Local-database authentications through the authentication service (a
// manager-class account's digest check, with the request copied, the
// method order walked and the result delivered to a callback) against
// plain MD5 digests of the same passwords with the utility library, as a
// time ratio of one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "mono.h"
#include "sys.h"
#include "tty.h"
#include "user.h"
#include "utlmd5.h"
#include "utltimer.h"

namespace {

constexpr uint32_t ACCOUNTS = 16;

std::vector<std::string> &Passwords()
{
    static std::vector<std::string> passwords;
    return passwords;
}

uint64_t accepted_f = 0;

void counted_f(uintptr_t, userAuthResultT *result)
{
    if (result->code == USER_AUTH_OK)
        ++accepted_f;
}

// The module once, with manager-class accounts "bench00".."bench15".
void AccountsReady()
{
    static bool ready = false;
    if (ready)
        return;
    monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
    sysUtilitiesInitialise();
    utlTimerModuleInit();
    ttyModuleInit();
    userModuleInit();
    for (uint32_t i = 0; i < ACCOUNTS; ++i) {
        userRecordT filled{};
        std::snprintf(filled.name, sizeof filled.name, "bench%02u", i);
        filled.manager = 1;
        filled.login = 1;
        userRecordT *record = userAccountAdd(&filled);
        const std::string password = "pass" + std::to_string(i * 7919);
        userPasswordStore(record, password.c_str(), static_cast<uint32_t>(password.size()));
        Passwords().push_back(password);
    }
    ready = true;
}

void ServiceLocal(benchmark::State &state)
{
    AccountsReady();
    std::vector<userAuthRequestT> requests(ACCOUNTS);
    for (uint32_t i = 0; i < ACCOUNTS; ++i) {
        userAuthRequestT &request = requests[i];
        std::snprintf(request.name, sizeof request.name, "bench%02u", i);
        std::strcpy(request.password, Passwords()[i].c_str());
        request.methods = USER_METHODS_ALL;
        request.requester = USER_REQUESTER_HTTP;
        request.callback = counted_f;
    }
    accepted_f = 0;
    uint32_t next = 0;
    for (auto _ : state) {
        userAuthenticateRequest(&requests[next]);
        next = (next + 1) % ACCOUNTS;
    }
    if (accepted_f != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("an authentication was refused");
}

void DigestOnly(benchmark::State &state)
{
    AccountsReady();
    uint32_t next = 0;
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    for (auto _ : state) {
        const std::string &password = Passwords()[next];
        utlMd5Digest(reinterpret_cast<const uint8_t *>(password.data()), static_cast<uint32_t>(password.size()),
                     digest);
        benchmark::DoNotOptimize(digest);
        next = (next + 1) % ACCOUNTS;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("auth/service_local", ServiceLocal);
    benchmark::RegisterBenchmark("auth/md5_only", DigestOnly);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPairRatioReporter reporter("local authentication time, service / MD5 alone", {
        {"service / md5", "auth/service_local", "auth/md5_only"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
