// Logging in at a unit's console: the console's session starts at the login
// prompt, and tests that type commands log in as manager first.
#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "system_unit.h"

// The unit's default manager password (the user module's setting
// USER_MANAGER_PASSWORD_DEFAULT).
inline constexpr const char *SYSTEM_MANAGER_PASSWORD = "friend";
// What the console shows once the manager is logged in.
inline constexpr const char *SYSTEM_MANAGER_PROMPT = "\r\nManager ";

// Logs in as manager at the console of a unit whose start-up has completed:
// the name when the login prompt shows, the password when it is asked for,
// then waits for the manager's prompt. Each wait is bounded by `limit`.
inline ::testing::AssertionResult ConsoleLogin(systemProcessT *console,
                                               std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    if (!SystemOutputWait(console, " Switch startup complete", limit))
        return ::testing::AssertionFailure() << "no start-up:\n" << SystemOutputGet(console);
    if (!SystemOutputWait(console, "login: ", limit))
        return ::testing::AssertionFailure() << "no login prompt:\n" << SystemOutputGet(console);
    const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
    if (!SystemInputWrite(console, "manager\r"))
        return ::testing::AssertionFailure() << "the login name was not written";
    if (!SystemOutputWait(console, "Password: ", limit))
        return ::testing::AssertionFailure() << "no password prompt:\n" << SystemOutputGet(console);
    if (!SystemInputWrite(console, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"))
        return ::testing::AssertionFailure() << "the password was not written";
    if (!SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, limit, prompts + 1))
        return ::testing::AssertionFailure() << "no manager prompt:\n" << SystemOutputGet(console);
    return ::testing::AssertionSuccess();
}

// Reboots a unit whose manager is logged in at the console ("restart
// reboot") and logs the manager in again once the unit has started; each
// wait is bounded by `limit`. `from` receives the length of the output
// before the reboot, so that the caller can read what the reboot printed.
inline ::testing::AssertionResult ConsoleRebootLogin(systemProcessT *console, std::chrono::milliseconds limit,
                                                     size_t *from)
{
    *from = SystemOutputGet(console).size();
    const size_t started = SystemOutputCount(console, " Switch startup complete");
    const size_t logins = SystemOutputCount(console, "login: ");
    const size_t passwords = SystemOutputCount(console, "Password: ");
    const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
    if (!SystemInputWrite(console, "restart reboot\r"))
        return ::testing::AssertionFailure() << "the reboot was not written";
    if (!SystemOutputWait(console, " Switch startup complete", limit, started + 1))
        return ::testing::AssertionFailure() << "no start-up after the reboot:\n" << SystemOutputGet(console);
    if (!SystemOutputWait(console, "login: ", limit, logins + 1))
        return ::testing::AssertionFailure() << "no login prompt after the reboot:\n" << SystemOutputGet(console);
    if (!SystemInputWrite(console, "manager\r"))
        return ::testing::AssertionFailure() << "the login name was not written";
    if (!SystemOutputWait(console, "Password: ", limit, passwords + 1))
        return ::testing::AssertionFailure() << "no password prompt:\n" << SystemOutputGet(console);
    if (!SystemInputWrite(console, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"))
        return ::testing::AssertionFailure() << "the password was not written";
    if (!SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, limit, prompts + 1))
        return ::testing::AssertionFailure() << "no manager prompt:\n" << SystemOutputGet(console);
    return ::testing::AssertionSuccess();
}
