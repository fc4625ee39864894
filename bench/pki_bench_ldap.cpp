// The LDAP part of pki_bench: the rig is the LDAP client's component
// fixture (ldap_unit.h) with slapd (pki_slapd.h) in its namespace.
#include "pki_bench_ldap.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ldap_unit.h"
#include "pki_slapd.h"

namespace {

using namespace std::chrono_literals;

constexpr int BATCH_SEARCHES_f = 200;
// Each request's connection waits out TCP's TIME-WAIT in the TCB table (1500
// slots) after it closes: a run stays well below that.
constexpr int CLIENT_SEARCHES_f = 500;
// Runs of ldapsearch -f (each BATCH_SEARCHES_f searches).
constexpr int BATCH_RUNS_f = 10;
constexpr char BASE_f[] = "o=test";
constexpr char FILTER_f[] = "(cn=ee)";

// The fixture outside a test: set up once, kept for every run.
class rigT : public ldapUnitTest {
public:
    void TestBody() override {}

    // Why it cannot run (empty when it runs).
    std::string Up()
    {
        std::string missing = TunMissing();
        if (missing.empty())
            missing = PkiSlapd::Missing();
        if (!missing.empty())
            return missing;
        ldapUnitTest::SetUpTestSuite();
        SetUp();
        netns_ = std::make_unique<TestNetns>("ldbn");
        if (!netns_->Made() || !TunOpen(*netns_))
            return "no namespace with a TUN device";
        slapd_ = std::make_unique<PkiSlapd>(*netns_, "198.18.1.10");
        if (!slapd_->Start())
            return "slapd did not start";
        const std::string der = Certificate();
        if (der.empty())
            return "openssl made no certificate";
        if (!slapd_->Add(
                PkiSlapd::Entry("cn=ee,o=test", {"applicationProcess", "pkiUser"}).Text("cn", "ee").Binary("userCertificate", der)))
            return "the entry could not be added";
        std::ofstream filters(slapd_->Dir() + "/filters");
        for (int i = 0; i < BATCH_SEARCHES_f; ++i)
            filters << FILTER_f << "\n";
        up_ = true;
        return "";
    }

    void Down()
    {
        if (!up_)
            return;
        slapd_.reset();
        netns_.reset();
        TearDown();
        up_ = false;
    }

    // One whole request of the client; false when it did not end with success.
    bool Search()
    {
        ldapRequestParamsT params{};
        params.serverAddress = TCP_TEST_PEER;
        params.serverPort = 389;
        params.baseObject = BASE_f;
        params.scopeOrAttribute = LDAP_SCOPE_SUBTREE;
        params.filter = FILTER_f;
        params.attribute = LDAP_ATTR_USER_CERTIFICATE;
        ldapEvents_g.clear();
        uint32_t id = 0;
        if (ldap_Request(&id, LDAP_SCHEMA_PKI, LDAP_OPERATION_SEARCH, &params, ldapTestCallback) != 0)
            return false;
        if (!PumpUntil([] { return ldap_g.openCount == 0; }, 10s))
            return false;
        return ldapEvents_g.size() == 2 && ldapEvents_g.front().resultCode == LDAP_RC_MORE_RESULTS &&
               ldapEvents_g.back().resultCode == LDAP_RC_SUCCESS;
    }

    bool LdapSearch(bool batch)
    {
        std::vector<std::string> argv = {"/usr/bin/ldapsearch", "-x", "-P", "2", "-H", slapd_->Url(), "-b", BASE_f};
        if (batch) {
            argv.push_back("-f");
            argv.push_back(slapd_->Dir() + "/filters");
        } else {
            argv.push_back(FILTER_f);
        }
        argv.push_back("userCertificate");
        std::string output;
        return static_cast<bool>(netns_->Run(argv, &output, 30s));
    }

private:
    // An RSA 2048 certificate made by openssl, in DER ("" when it failed).
    std::string Certificate()
    {
        const std::string file = slapd_->Dir() + "/ee.der";
        std::string output;
        if (!netns_->Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                          slapd_->Dir() + "/ee.key", "-outform", "DER", "-out", file, "-subj", "/CN=ee", "-days", "2"},
                         &output, 30s))
            return "";
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool up_ = false;
    std::unique_ptr<TestNetns> netns_;
    std::unique_ptr<PkiSlapd> slapd_;
};

rigT *rig_f = nullptr;
std::string missing_f;

bool ready_f(benchmark::State &state)
{
    if (rig_f == nullptr) {
        rig_f = new rigT;
        missing_f = rig_f->Up();
    }
    if (!missing_f.empty())
        state.SkipWithError(missing_f.c_str());
    return missing_f.empty();
}

void Client(benchmark::State &state)
{
    if (!ready_f(state))
        return;
    for (auto _ : state)
        if (!rig_f->Search()) {
            state.SkipWithError("a search failed");
            return;
        }
}

void LdapSearchEach(benchmark::State &state)
{
    if (!ready_f(state))
        return;
    for (auto _ : state)
        if (!rig_f->LdapSearch(false)) {
            state.SkipWithError("ldapsearch failed");
            return;
        }
}

// One run of ldapsearch does BATCH_SEARCHES_f searches over one
// connection: the time an iteration reports is that of one search.
void LdapSearchBatch(benchmark::State &state)
{
    if (!ready_f(state))
        return;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!rig_f->LdapSearch(true)) {
            state.SkipWithError("ldapsearch failed");
            return;
        }
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(taken.count() / BATCH_SEARCHES_f);
    }
}

}  // namespace

void pkiBenchLdapRegister()
{
    benchmark::RegisterBenchmark("pki_ldap/client", Client)->Unit(benchmark::kMillisecond)->Iterations(CLIENT_SEARCHES_f);
    benchmark::RegisterBenchmark("pki_ldap/ldapsearch", LdapSearchEach)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pki_ldap/ldapsearch_batch", LdapSearchBatch)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(BATCH_RUNS_f);
}

std::vector<BenchPairRatioReporter::ratioT> pkiBenchLdapRatios()
{
    return {
        {"LDAP search: client / ldapsearch", "pki_ldap/client/iterations:500", "pki_ldap/ldapsearch"},
        {"LDAP search: client / ldapsearch -f", "pki_ldap/client/iterations:500", "pki_ldap/ldapsearch_batch/iterations:10/manual_time"},
    };
}

void pkiBenchLdapEnd()
{
    if (rig_f != nullptr)
        rig_f->Down();
    delete rig_f;
    rig_f = nullptr;
}
