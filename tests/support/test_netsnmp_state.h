// The directory in which net-snmp's tools keep their state between runs
// (their engine boots and last engine ID), private to one test. By default
// every tool on the host reads and rewrites one shared file; two tools that
// save it at once (tests running side by side) leave a line twice, and a
// file so written makes each later tool print "buffer too small to read
// octet string" and fail the engine discovery of every SNMPv3 request,
// which then times out. SNMP_PERSISTENT_DIR names the directory for the
// tools this test process starts; the previous value comes back with the
// destructor, which removes the directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TestNetSnmpState {
public:
    static constexpr const char *VARIABLE = "SNMP_PERSISTENT_DIR";

    TestNetSnmpState()
    {
        if (const char *before = std::getenv(VARIABLE); before != nullptr)
            before_ = before;
        std::string pattern = (std::filesystem::temp_directory_path() / "net-snmp-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        directory_ = pattern;
        setenv(VARIABLE, directory_.c_str(), 1);
    }
    ~TestNetSnmpState()
    {
        if (before_.has_value())
            setenv(VARIABLE, before_->c_str(), 1);
        else
            unsetenv(VARIABLE);
        std::error_code error;
        if (!directory_.empty())
            std::filesystem::remove_all(directory_, error);
    }
    TestNetSnmpState(const TestNetSnmpState &) = delete;
    TestNetSnmpState &operator=(const TestNetSnmpState &) = delete;

    // Empty when the directory could not be made.
    const std::string &Directory() const { return directory_; }

private:
    std::optional<std::string> before_;
    std::string directory_;
};
