// The booted unit of the SSL suites, shared by a suite: the PKI suites'
// unit (pki_peers.h: eth0 198.18.255.1/24 on a veth to the host end
// 198.18.255.2 in a namespace of its own) started with TCP's echo service
// over SSL on port 4433 (key 1) and the trigger of client-role echo
// connections on port 4434 (each opens one to 198.18.255.2:4443 with key 1),
// the test CA's root and intermediate on its flash. Setting up, once: the
// clock from the host's, RSA key 1 of 1024 bits made in the key store, its
// public key exported and certified by the test CA's intermediate for the
// unit's address, that certificate loaded to its flash over HTTP and added to
// PKI with the root trusted; server certificates for the host's servers (under the
// intermediate for 198.18.255.2, under a CA the unit does not know, and
// under the intermediate for another address). The peers: ssl_scapy.py as
// client or server, gnutls-cli and gnutls-serv. As root; skipped otherwise.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pki_peers.h"

inline constexpr uint32_t SSL_ECHO_PORT = 4433;
inline constexpr uint32_t SSL_TRIGGER_PORT = 4434;
inline constexpr uint32_t SSL_HOST_SERVER_PORT = 4443;  // the host's TLS server for the unit's client role
inline constexpr uint32_t SSL_HTTP_PORT = 80;
inline constexpr char SSL_KEY_DONE[] = "RSA Key generation process completed.";
inline constexpr std::chrono::seconds SSL_KEY_LIMIT{120};
inline constexpr std::chrono::seconds SSL_PEER_LIMIT{180};
// A flash file the HTTP server serves (the boot configuration), and a text of it.
inline constexpr char SSL_SERVED_FILE[] = "boot.cfg";
inline constexpr char SSL_SERVED_TEXT[] = "add ip interface=eth0";
inline constexpr char SSL_GNUTLS_PRIORITY[] = "NONE:+VERS-TLS1.0:+3DES-CBC:+RSA:+SHA1:+COMP-NULL:+SIGN-ALL";

// The unit's start-up settings of the echo service and its trigger.
inline std::vector<std::string> SslUnitVariables()
{
    return {"QUILLON_TEST_TCP_ECHO=" + std::to_string(SSL_ECHO_PORT) + ":ssl=1",
            "QUILLON_TEST_TCP_SSL_CLIENT=" + std::to_string(SSL_TRIGGER_PORT) + ":" + PKI_HOST_ADDRESS + ":" +
                std::to_string(SSL_HOST_SERVER_PORT) + ":key=1"};
}

// "key=value" of a result line ("" when absent).
inline std::string SslValue(const std::string &line, const std::string &key)
{
    const std::string needle = " " + key + "=";
    const size_t at = (" " + line).find(needle);
    if (at == std::string::npos)
        return "";
    const size_t start = at + needle.size() - 1;
    const size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The lines "<prefix> <name> <rest>" of a peer's output, by name.
inline std::map<std::string, std::string> SslLines(const std::string &output, const std::string &prefix)
{
    std::map<std::string, std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix + " ", 0) != 0)
            continue;
        const size_t name = prefix.size() + 1;
        const size_t space = line.find(' ', name);
        lines[line.substr(name, space - name)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return lines;
}

// A counter of SHOW SSL COUNTERS in a group ("Server", "Alerts Sent", ...):
// its value, or -1 when not shown.
inline long SslCounter(const std::string &show, const std::string &group, const std::string &name)
{
    const std::regex row("(^|\\s)" + std::regex_replace(name, std::regex(R"([()])"), R"(\$&)") + R"( \.*\s*(\d+))");
    std::istringstream in(show);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != ' ') {
            inside = line == group + ":";
            continue;
        }
        std::smatch found;
        if (inside && std::regex_search(line, found, row))
            return std::stol(found[2]);
    }
    return -1;
}

// Runs a shell command line on the host: success, or the failure with
// what it said.
inline ::testing::AssertionResult SslShell(const std::string &line)
{
    std::string said;
    if (LoaderRun({"/bin/sh", "-c", line}, &said))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << line << ":\n" << said;
}

// The suite's fixture: one unit for the whole suite (UnitStart in
// SetUpTestSuite), its certificates and the peers' files in work_.
class SslSuiteT : public LoaderSuiteT {
protected:
    static void UnitStart(const std::string &tag)
    {
        unit_ = new loaderUnitT;
        unit_->variables = SslUnitVariables();
        if (access("/usr/bin/openssl", X_OK) != 0 || access("/usr/bin/gnutls-cli", X_OK) != 0) {
            unit_->missing = "no openssl or gnutls-cli";
            return;
        }
        if (pki_test_ca::dir().empty()) {
            unit_->why = "the test CA was not made";
            return;
        }
        LoaderUnitStart(*unit_, tag, false, LOADER_BOOT_CONFIG,
                        {PkiCaFile("root.cer", "root.der"), PkiCaFile("inter.cer", "inter.der")});
        if (!unit_->booted || !unit_->why.empty())
            return;
        work_ = unit_->served;
        const ::testing::AssertionResult ready = UnitPrepare();
        if (!ready)
            unit_->why = ready.message();
    }

    std::string PeersMissing() const override
    {
        static const bool scapy = LoaderRun({LOADER_PYTHON, "-c", "import scapy.layers.tls.all, cryptography"});
        if (!scapy)
            return "no scapy TLS layer or cryptography for /usr/bin/python3";
        return access("/usr/bin/gnutls-serv", X_OK) != 0 ? "no gnutls-serv" : "";
    }

    // scapy's client rows against the unit's port from the host: each row's
    // line ("ok ..." or "fail ...") by row.
    static std::map<std::string, std::string> ClientRows(uint32_t port, const std::vector<std::string> &rows,
                                                         const std::vector<std::string> &options = {},
                                                         std::string *output = nullptr)
    {
        std::vector<std::string> argv = {LOADER_PYTHON, SSL_SCAPY, "client", LOADER_UNIT_ADDRESS,
                                         std::to_string(port)};
        argv.insert(argv.end(), rows.begin(), rows.end());
        argv.insert(argv.end(), options.begin(), options.end());
        std::string said;
        unit_->host->Run(argv, &said, SSL_PEER_LIMIT);
        if (output != nullptr)
            *output = said;
        return SslLines(said, "ROW");
    }

    // scapy's server for one connection on the host's port, with the
    // certificate and key of `stem` in work_ and more options; running
    // (listening) or nullptr.
    static std::unique_ptr<TestProcess> ServerStart(const std::string &stem, const std::vector<std::string> &options)
    {
        std::vector<std::string> argv = {LOADER_PYTHON, SSL_SCAPY, "server", std::to_string(SSL_HOST_SERVER_PORT),
                                         work_ + "/" + stem + ".pem", work_ + "/" + stem + ".key",
                                         "--address", PKI_HOST_ADDRESS, "--count", "1"};
        argv.insert(argv.end(), options.begin(), options.end());
        auto server = std::make_unique<TestProcess>(argv, unit_->host.get());
        if (!server->WaitForOutput("LISTENING", std::chrono::seconds(30)))
            return nullptr;
        return server;
    }

    // gnutls-serv answering HTTP requests on the host's port with the
    // certificate of `stem`; running (listening) or nullptr.
    static std::unique_ptr<TestProcess> GnutlsServerStart(const std::string &stem)
    {
        auto server = std::make_unique<TestProcess>(
            std::vector<std::string>{"/usr/bin/gnutls-serv", "--priority", SSL_GNUTLS_PRIORITY, "-p",
                                     std::to_string(SSL_HOST_SERVER_PORT), "--x509certfile",
                                     work_ + "/" + stem + ".pem", "--x509keyfile", work_ + "/" + stem + ".key"},
            unit_->host.get());
        if (!LoaderTcpListening(*unit_->host, SSL_HOST_SERVER_PORT))
            return nullptr;
        return server;
    }

    // A plain connection from the host to the trigger port: the unit then
    // opens one client-role connection to the host's server.
    static ::testing::AssertionResult Trigger()
    {
        return unit_->host->Run({LOADER_PYTHON, "-c",
                                 "import socket; socket.create_connection(('" + std::string(LOADER_UNIT_ADDRESS) +
                                     "', " + std::to_string(SSL_TRIGGER_PORT) + "), timeout=10).recv(1)"},
                                nullptr, std::chrono::seconds(15));
    }

    // What the server printed for its one connection ("" when none came).
    static std::string ServerResult(std::unique_ptr<TestProcess> &server)
    {
        int status = 0;
        std::string said;
        server->Wait(std::chrono::seconds(60), &status, &said);
        const auto lines = SslLines(said, "CONN");
        const auto first = lines.find("1");
        return first == lines.end() ? "(no connection) " + said : first->second;
    }

    static inline std::string work_;

private:
    static inline uint32_t serial_ = 0x5000;

    // The unit's clock a little ahead of the host's, so that certificates
    // made now are already valid on it.
    static std::string ClockSetting()
    {
        const std::time_t ahead = std::time(nullptr) + 300;
        std::tm utc{};
        gmtime_r(&ahead, &utc);
        char text[64];
        std::strftime(text, sizeof text, "set time=%H:%M:%S date=%d-%b-%Y", &utc);
        return text;
    }

    // stem.pem and stem.der in work_: a certificate for the public key file
    // (PEM), or for a new key stem.key, by the CA's certificate and key,
    // naming the address as subject and subjectAltName.
    static ::testing::AssertionResult Certify(const std::string &stem, const std::string &caPem,
                                              const std::string &caKey, const std::string &address,
                                              const std::string &publicKey = "")
    {
        const std::string base = work_ + "/" + stem;
        std::ofstream(base + ".ext") << "subjectAltName=IP:" << address << "\n";
        std::string key = publicKey;
        if (key.empty()) {
            if (auto made = SslShell("openssl genrsa -out " + base + ".key 1024 2>&1 && openssl rsa -in " + base +
                                     ".key -pubout -out " + base + ".pub 2>&1");
                !made)
                return made;
            key = base + ".pub";
        }
        return SslShell("openssl x509 -new -subj /CN=" + address + " -force_pubkey " + key + " -CA " + caPem +
                        " -CAkey " + caKey + " -sha1 -days 3650 -set_serial " + std::to_string(++serial_) +
                        " -extfile " + base + ".ext -out " + base + ".pem 2>&1 && openssl x509 -in " + base +
                        ".pem -outform DER -out " + base + ".der 2>&1");
    }

    static ::testing::AssertionResult UnitPrepare()
    {
        const std::string clock = PkiCommand(*unit_, ClockSetting());
        if (PkiHas(clock, "Error"))
            return ::testing::AssertionFailure() << "the clock was not set: " << clock;
        const size_t done = SystemOutputCount(&unit_->launcher, SSL_KEY_DONE);
        const std::string created = PkiCommand(*unit_, "create enco key=1 type=rsa length=1024");
        if (PkiHas(created, "Error") || !SystemOutputWait(&unit_->launcher, SSL_KEY_DONE, SSL_KEY_LIMIT, done + 1))
            return ::testing::AssertionFailure() << "key 1 was not made: " << created;
        const std::string exported = PkiCommand(*unit_, "create enco key=1 type=rsa file=unit.key format=pkcs");
        std::string pkcs;
        if (PkiHas(exported, "Error") || !PkiFlashFile(*unit_, "unit.key", &pkcs))
            return ::testing::AssertionFailure() << "key 1 was not exported: " << exported;
        std::ofstream(work_ + "/unit.pkcs", std::ios::binary) << pkcs;
        const std::string inter = pki_test_ca::path("inter.pem");
        const std::string interKey = pki_test_ca::path("inter.key");
        if (auto pub = SslShell("openssl rsa -RSAPublicKey_in -inform DER -in " + work_ + "/unit.pkcs -pubout -out " +
                                work_ + "/unit.pub 2>&1");
            !pub)
            return pub;
        if (auto unit = Certify("unit", inter, interKey, LOADER_UNIT_ADDRESS, work_ + "/unit.pub"); !unit)
            return unit;
        // The host's servers: trusted, by an unknown CA, and for another address.
        if (auto ok = Certify("server", inter, interKey, PKI_HOST_ADDRESS); !ok)
            return ok;
        if (auto other = SslShell("openssl req -x509 -newkey rsa:1024 -nodes -keyout " + work_ +
                                  "/otherca.key -out " + work_ + "/otherca.pem -subj /CN=Other-CA -days 3650 2>&1");
            !other)
            return other;
        if (auto untrusted = Certify("untrusted", work_ + "/otherca.pem", work_ + "/otherca.key", PKI_HOST_ADDRESS);
            !untrusted)
            return untrusted;
        if (auto wrong = Certify("wrongname", inter, interKey, "198.18.255.9"); !wrong)
            return wrong;
        if (auto copies = SslShell("cat " + pki_test_ca::path("root.pem") + " " + inter + " > " + work_ +
                                   "/cas.pem && cp " + work_ + "/unit.der " + work_ + "/unit.cer");
            !copies)
            return copies;
        std::filesystem::permissions(work_, std::filesystem::perms::all);
        // The unit's certificate reaches its flash by the loader.
        {
            auto http = PkiHttpServerStart(*unit_);
            const size_t mark = LoaderMark(*unit_);
            PkiCommand(*unit_, std::string("load method=http server=") + PKI_HOST_ADDRESS +
                                   " file=unit.cer destination=flash");
            const std::string loaded = LoaderTransferEnd(*unit_, mark);
            if (!PkiHas(loaded, "File transfer successfully completed"))
                return ::testing::AssertionFailure() << "the unit's certificate was not loaded: " << loaded;
        }
        std::string added;
        for (const char *line : {"add pki certificate=root location=root.cer trusted=yes type=ca",
                                 "add pki certificate=inter location=inter.cer",
                                 "add pki certificate=unit location=unit.cer"})
            added += PkiCommand(*unit_, line);
        if (PkiHas(added, "Error"))
            return ::testing::AssertionFailure() << "PKI did not take the certificates: " << added;
        std::string shown;
        if (!PkiCommandUntil(*unit_, "show pki certificate=unit", "TRUSTED", std::chrono::seconds(30), &shown))
            return ::testing::AssertionFailure() << "the unit's certificate is not trusted: " << shown;
        return ::testing::AssertionSuccess();
    }
};
