// snmptrapd (net-snmp) on a host namespace as the unit's trap host: its
// state, pid file and log in a directory of the test's, every notification
// it receives one line of the log ("TRAP enterprise|generic|specific|
// bindings", numeric OIDs), ended by its pid.
#pragma once

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_netns.h"

class PeersTrapReceiver {
public:
    PeersTrapReceiver(const TestNetns &host, const std::string &dir, const std::string &address)
        : pidFile_(dir + "/snmptrapd.pid"), logFile_(dir + "/snmptrapd.log")
    {
        const std::string conf = dir + "/snmptrapd.conf";
        std::ofstream(conf) << "disableAuthorization yes\n";
        process_ = std::make_unique<TestProcess>(
            std::vector<std::string>{"env", "MIBS=", "SNMP_PERSISTENT_DIR=" + dir, "snmptrapd", "-f", "-Lf", logFile_,
                                     "-On", "-C", "-c", conf, "-p", pidFile_, "-F", "TRAP %N|%w|%q|%v\\n",
                                     "udp:" + address + ":162"},
            &host);
    }
    ~PeersTrapReceiver()
    {
        std::ifstream in(pidFile_);
        long pid = 0;
        if (in >> pid && pid > 1)
            kill(static_cast<pid_t>(pid), SIGTERM);
        int status = -1;
        process_->Wait(std::chrono::seconds(2), &status);
        std::filesystem::remove(pidFile_);
    }
    PeersTrapReceiver(const PeersTrapReceiver &) = delete;
    PeersTrapReceiver &operator=(const PeersTrapReceiver &) = delete;

    // Whether it listens (its pid file written) within `limit`.
    bool Started(std::chrono::milliseconds limit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(pidFile_)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the poll's step
        }
        return true;
    }
    // The whole log, for a failure's message.
    std::string Log() const
    {
        std::ifstream in(logFile_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The trap lines logged so far.
    std::vector<std::string> Traps() const
    {
        std::vector<std::string> traps;
        std::istringstream in(Log());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("TRAP ", 0) == 0)
                traps.push_back(line);
        return traps;
    }

private:
    std::string pidFile_;
    std::string logFile_;
    std::unique_ptr<TestProcess> process_;
};
