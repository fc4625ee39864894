// A directory server for the LDAP client's and the PKI fetches' tests:
// Debian's slapd, started by the test inside its network namespace from a
// configuration directory the fixture writes into a temporary folder
// (LDAP version 2 binds allowed, unless the test asks otherwise), loaded
// with entries by ldapadd, its log (stats level) in a file the test reads,
// and ended by its pid when the fixture goes.
//
//   PkiSlapd slapd(netns, "198.18.1.10");
//   ASSERT_TRUE(slapd.Start());
//   ASSERT_TRUE(slapd.Add(PkiSlapd::Entry("cn=ca,o=test", {"applicationProcess", "pkiCA"})
//                             .Binary("cACertificate", der)));
//   ... EXPECT_TRUE(slapd.LogWait("SRCH attr=cACertificate"));
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_netns.h"

class PkiSlapd {
public:
    // The suffix every entry lives under, its manager and password.
    static constexpr const char *SUFFIX = "o=test";
    static constexpr const char *MANAGER = "cn=admin,o=test";
    static constexpr const char *MANAGER_PASSWORD = "secret";

    // One entry: its name, object classes and attributes; Binary values
    // are DER bytes, sent as "name;binary" in base64.
    struct Entry {
        std::string dn;
        std::vector<std::string> objectClasses;
        std::vector<std::pair<std::string, std::string>> attributes;  // name (with any ;binary), raw value

        Entry(std::string name, std::vector<std::string> classes)
            : dn(std::move(name)), objectClasses(std::move(classes)) {}
        Entry &Text(const std::string &name, const std::string &value)
        {
            attributes.emplace_back(name, value);
            return *this;
        }
        Entry &Binary(const std::string &name, const std::string &der)
        {
            attributes.emplace_back(name + ";binary", der);
            return *this;
        }
    };

    // `address` must be one of the namespace's own (the fixture does not add it).
    PkiSlapd(const TestNetns &netns, std::string address, uint16_t port = 389)
        : netns_(netns), address_(std::move(address)), port_(port) {}
    ~PkiSlapd()
    {
        Stop();
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
    PkiSlapd(const PkiSlapd &) = delete;
    PkiSlapd &operator=(const PkiSlapd &) = delete;

    // Why slapd cannot be run here (for GTEST_SKIP); empty when it can.
    static std::string Missing()
    {
        for (const char *program : {"/usr/sbin/slapd", "/usr/sbin/slapadd", "/usr/bin/ldapadd"})
            if (access(program, X_OK) != 0)
                return std::string("no ") + program + " (tools/packages.txt: slapd, ldap-utils)";
        return TestNetnsMissing();
    }

    std::string Url() const { return "ldap://" + address_ + ":" + std::to_string(port_); }

    // Writes the configuration, starts slapd and waits until it answers;
    // with allowVersion2 false it refuses version 2 binds as slapd does by
    // default. The suffix entry is added.
    ::testing::AssertionResult Start(bool allowVersion2 = true)
    {
        if (dir_.empty()) {
            char pattern[] = "/tmp/qt-slapd-XXXXXX";
            if (mkdtemp(pattern) == nullptr)
                return ::testing::AssertionFailure() << "mkdtemp failed";
            dir_ = pattern;
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_ + "/conf", ignored);
        std::filesystem::remove_all(dir_ + "/db", ignored);
        std::filesystem::create_directories(dir_ + "/conf");
        std::filesystem::create_directories(dir_ + "/db");
        if (!Write(dir_ + "/config.ldif", Config(allowVersion2)))
            return ::testing::AssertionFailure() << "cannot write the configuration";
        std::string output;
        ::testing::AssertionResult made =
            netns_.Run({"/usr/sbin/slapadd", "-F", dir_ + "/conf", "-n", "0", "-l", dir_ + "/config.ldif"}, &output);
        if (!made)
            return ::testing::AssertionFailure() << "slapadd: " << output;
        suffixAdded_ = false;
        return Launch();
    }

    // Starts slapd again on the configuration and entries it had (after Stop).
    ::testing::AssertionResult Restart() { return Launch(); }

    // Ends slapd (SIGTERM by its pid, then SIGKILL) and waits for it.
    void Stop()
    {
        if (process_ == nullptr)
            return;
        process_->Signal(SIGCONT);
        process_->Signal(SIGTERM);
        int status = 0;
        process_->Wait(std::chrono::seconds(5), &status);
        process_.reset();
    }

    // Stops slapd's process where it is (SIGSTOP): connections are still
    // accepted by the kernel, nothing is answered; Resume lets it go on.
    bool Pause() { return process_ != nullptr && process_->Signal(SIGSTOP); }
    bool Resume() { return process_ != nullptr && process_->Signal(SIGCONT); }

    ::testing::AssertionResult Add(const Entry &entry) { return Add(std::vector<Entry>{entry}); }
    ::testing::AssertionResult Add(const std::vector<Entry> &entries)
    {
        std::ostringstream ldif;
        for (const Entry &entry : entries) {
            ldif << "dn: " << entry.dn << "\n";
            for (const std::string &objectClass : entry.objectClasses)
                ldif << "objectClass: " << objectClass << "\n";
            for (const auto &[name, value] : entry.attributes)
                ldif << name << ":: " << Base64(value) << "\n";
            ldif << "\n";
        }
        const std::string file = dir_ + "/add-" + std::to_string(++adds_) + ".ldif";
        if (!Write(file, ldif.str()))
            return ::testing::AssertionFailure() << "cannot write " << file;
        std::string output;
        ::testing::AssertionResult added = netns_.Run(
            {"/usr/bin/ldapadd", "-x", "-H", Url(), "-D", MANAGER, "-w", MANAGER_PASSWORD, "-f", file}, &output);
        if (!added)
            return ::testing::AssertionFailure() << "ldapadd: " << output;
        return ::testing::AssertionSuccess();
    }

    // The log so far.
    std::string Log() const
    {
        std::ifstream in(dir_ + "/slapd.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Whether the log shows the text within the limit (polled).
    bool LogWait(const std::string &text, std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (Log().find(text) != std::string::npos)
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    const std::string &Dir() const { return dir_; }

    static std::string Base64(const std::string &bytes)
    {
        static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        size_t i = 0;
        for (; i + 2 < bytes.size(); i += 3) {
            const uint32_t word = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                                  static_cast<uint8_t>(bytes[i + 2]);
            for (int shift = 18; shift >= 0; shift -= 6)
                out += DIGITS[(word >> shift) & 0x3F];
        }
        if (i < bytes.size()) {
            uint32_t word = static_cast<uint8_t>(bytes[i]) << 16;
            if (i + 1 < bytes.size())
                word |= static_cast<uint8_t>(bytes[i + 1]) << 8;
            out += DIGITS[(word >> 18) & 0x3F];
            out += DIGITS[(word >> 12) & 0x3F];
            out += i + 1 < bytes.size() ? DIGITS[(word >> 6) & 0x3F] : '=';
            out += '=';
        }
        return out;
    }

private:
    std::string Config(bool allowVersion2) const
    {
        std::ostringstream text;
        text << "dn: cn=config\nobjectClass: olcGlobal\ncn: config\n"
             << (allowVersion2 ? "olcAllows: bind_v2\n" : "") << "olcPidFile: " << dir_ << "/slapd.pid\n\n"
             << "dn: cn=module{0},cn=config\nobjectClass: olcModuleList\ncn: module{0}\n"
             << "olcModulePath: /usr/lib/ldap\nolcModuleLoad: back_mdb\n\n"
             << "dn: cn=schema,cn=config\nobjectClass: olcSchemaConfig\ncn: schema\n\n"
             << "include: file:///etc/ldap/schema/core.ldif\n\n"
             << "dn: olcDatabase={1}mdb,cn=config\nobjectClass: olcDatabaseConfig\nobjectClass: olcMdbConfig\n"
             << "olcDatabase: {1}mdb\nolcSuffix: " << SUFFIX << "\nolcDbDirectory: " << dir_ << "/db\n"
             << "olcRootDN: " << MANAGER << "\nolcRootPW: " << MANAGER_PASSWORD << "\n"
             << "olcAccess: to * by * read\nolcDbMaxSize: 10485760\n";
        return text.str();
    }

    ::testing::AssertionResult Launch()
    {
        Stop();
        const std::string command = "exec /usr/sbin/slapd -F " + dir_ + "/conf -h " + Url() + "/ -d 256 2>>" + dir_ +
                                    "/slapd.log";
        process_ = std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", command}, &netns_);
        // Up once it answers a search of its root entry.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            std::string output;
            if (netns_.Run({"/usr/bin/ldapsearch", "-x", "-H", Url(), "-b", "", "-s", "base", "(objectclass=*)"},
                           &output, std::chrono::seconds(2)))
                break;
            if (std::chrono::steady_clock::now() > end)
                return ::testing::AssertionFailure() << "slapd did not answer at " << Url() << ":\n" << Log();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (suffixAdded_)
            return ::testing::AssertionSuccess();
        suffixAdded_ = true;
        return Add(Entry(SUFFIX, {"organization"}).Text("o", "test"));
    }

    static bool Write(const std::string &path, const std::string &text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return static_cast<bool>(out);
    }

    const TestNetns &netns_;
    std::string address_;
    uint16_t port_;
    std::string dir_;
    std::unique_ptr<TestProcess> process_;
    uint32_t adds_ = 0;
    bool suffixAdded_ = false;
};
