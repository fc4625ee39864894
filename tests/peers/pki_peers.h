// A booted board-255 unit for the PKI peer suites, shared by a suite: the
// loader's unit (loader_peers.h: eth0 198.18.255.1/24 on the veth end "t1"
// in a namespace of its own, the host end "e0" 198.18.255.2/24 where the
// test runs python3's http.server and slapd), booted with the suite's
// certificate and CRL files already on its flash (flash names must end in
// .cer, .ccr or .crl to be ADD PKI file locations). Console commands, a
// reset by boardctl with the login after it, rows of the PKI displays, the
// files the test CA made (pki_test_ca.h). As root; `missing` says why not
// otherwise.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "loader_peers.h"
#include "pki_test_ca.h"
#include "system_boardctl.h"

inline constexpr char PKI_UNIT_ADDRESS[] = "198.18.255.1";
inline constexpr char PKI_HOST_ADDRESS[] = "198.18.255.2";  // http.server and slapd listen here
// A blank board's clock is not set; the suites set it once booted, inside
// the test CA's validity (2026..2046).
inline constexpr char PKI_CLOCK_SETTING[] = "set time=12:00:00 date=04-jan-2027";

using pkiUnitT = loaderUnitT;
using pkiFlashFileT = loaderFlashFileT;

// A test CA file as a flash file: `flashName` holding pki_test_ca's `file`
// ("ee1024.pem", "inter.crl.der", ...).
inline pkiFlashFileT PkiCaFile(const std::string &flashName, const std::string &file)
{
    return {flashName, pki_test_ca::path(file)};
}

// The console's answer to the command line (from its echo to the prompt).
inline std::string PkiCommand(pkiUnitT &u, const std::string &line) { return LoaderCommand(u, line); }

inline bool PkiHas(const std::string &text, const std::string &part) { return LoaderHas(text, part); }

// Polls `line` until its answer holds `text` (true), or `limit` passes
// (false, with the last answer in *last).
inline bool PkiCommandUntil(pkiUnitT &u, const std::string &line, const std::string &text,
                            std::chrono::milliseconds limit, std::string *last = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string answer;
    for (;;) {
        answer = PkiCommand(u, line);
        if (PkiHas(answer, text) || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (last != nullptr)
        *last = answer;
    return PkiHas(answer, text);
}

// The value of a display row "  Label ...... value" (or "Label ... value"
// at any indent) after `section` ("" for the whole text); "(none)" when
// not shown.
inline std::string PkiShown(const std::string &show, const std::string &label, const std::string &section = "")
{
    const size_t start = show.find(section);
    if (start == std::string::npos)
        return "(none)";
    const size_t row = show.find(label + " .", start);
    if (row == std::string::npos)
        return "(none)";
    const size_t dots = row + label.size();
    const size_t value = show.find(". ", dots);
    const size_t stop = show.find("\r\n", dots);
    if (value == std::string::npos || value > stop)
        return "(none)";
    return show.substr(value + 2, stop - value - 2);
}

// Resets the unit with `boardctl reset` (the board directory kept) and logs
// the manager in again at the console with the console settings; the
// output length before the reset in *from, so that the caller can read
// what the boot printed (the configuration script's messages).
inline ::testing::AssertionResult PkiUnitReset(pkiUnitT &u, size_t *from)
{
    systemProcessT *console = &u.launcher;
    *from = SystemOutputGet(console).size();
    const size_t started = SystemOutputCount(console, " Switch startup complete");
    const size_t logins = SystemOutputCount(console, "login: ");
    const size_t passwords = SystemOutputCount(console, "Password: ");
    const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
    const boardctlRunT reset = Boardctl({"--board", u.board, "reset"});
    if (reset.status != 0)
        return ::testing::AssertionFailure() << "boardctl reset: " << reset.reply;
    const auto limit = pkiUnitT::BOOT_LIMIT;
    if (!SystemOutputWait(console, " Switch startup complete", limit, started + 1) ||
        !SystemOutputWait(console, "login: ", limit, logins + 1))
        return ::testing::AssertionFailure() << "no start-up after the reset:\n" << LoaderSince(u, *from);
    if (!SystemInputWrite(console, "manager\r") || !SystemOutputWait(console, "Password: ", limit, passwords + 1) ||
        !SystemInputWrite(console, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
        !SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, limit, prompts + 1))
        return ::testing::AssertionFailure() << "no login after the reset:\n" << LoaderSince(u, *from);
    SystemCommand(console, LOADER_CONSOLE_SETTINGS, pkiUnitT::COMMAND_LIMIT);
    return ::testing::AssertionSuccess();
}

// A flash file of the running unit, read from a copy of the flash image.
inline ::testing::AssertionResult PkiFlashFile(pkiUnitT &u, const std::string &name, std::string *bytes)
{
    return LoaderVolumeFile(u, "flash", name, bytes);
}

// python3's http.server in the host namespace serving the unit's served
// directory on port 80 of PKI_HOST_ADDRESS; its request log is its output
// (WaitForOutput("GET /ca.crl")). Ended by its destructor.
inline std::unique_ptr<TestProcess> PkiHttpServerStart(pkiUnitT &u)
{
    return LoaderPythonHttpStart(*u.host, u.served);
}

// The fixture of a suite of tests on one booted unit, unit_: the suite
// boots it once with UnitStart (the files on its flash) and powers it off
// after. Each test is skipped while the unit or the suite's peers cannot
// run here (no openssl: the test CA cannot be made), and fails when the
// suite's setting up went wrong or the unit did not come up.
class PkiSuiteT : public LoaderSuiteT {
protected:
    static void UnitStart(const std::string &tag, const std::vector<pkiFlashFileT> &files,
                          const std::string &bootConfig = LOADER_BOOT_CONFIG)
    {
        unit_ = new loaderUnitT;
        if (access("/usr/bin/openssl", X_OK) != 0) {
            unit_->missing = "no /usr/bin/openssl";
            return;
        }
        if (pki_test_ca::dir().empty()) {
            unit_->why = "the test CA was not made";
            return;
        }
        LoaderUnitStart(*unit_, tag, false, bootConfig, files);
        if (!unit_->booted || !unit_->why.empty())
            return;
        const std::string set = PkiCommand(*unit_, PKI_CLOCK_SETTING);
        if (PkiHas(set, "Error"))
            unit_->why = "the clock was not set: " + set;
    }
};
