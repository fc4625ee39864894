// The PKI units as the unit runs them, for component tests: the encryption
// engine and the PKI module started once per program as the application
// starts them, the test's thread as the main loop (every work row of the
// application's pass, until no row has work), a fake clock that moves the
// date and ticks the timer queues, the board model's flash for certificate
// and CRL files, and command lines run through the real command processor
// with what each output handle received.
//
// The units start once per program (their timers and lists live on from
// test to test); each test begins with PKI purged, its parameters at their
// defaults, debugging off and the clock at pkiUnitTest::START.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "utldate.h"

class pkiUnitTest : public fileUnitTest {
public:
    // Main-loop passes until no work row has work (at most `passes`); the
    // number of passes run.
    static uint32_t Run(uint32_t passes = 1000000);

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The console, where debug output goes until a session enables it.
    static constexpr uint32_t CONSOLE = 16;
    // The clock at the start of every test: 2027-01-04 12:00:00 UTC, inside
    // the validity of the test CA's certificates (2026..2046).
    static utlDateTimeT Start();

    // The clock moved on by `seconds`, one second at a time: each second
    // the date moves, the 100 ms queue ticks ten times, the 1 s queue once
    // (the 10 s queue every tenth second), and the main loop runs idle.
    static void Advance(uint32_t seconds);
    // Sets the date and time (UTC, offset 0) without ticking any timer.
    static void ClockSet(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                         uint32_t second);
    static utlDateTimeT ClockGet();

    // Runs the line from a session on `handle` and the main loop until
    // idle; everything `handle` received meanwhile.
    static std::string Command(const std::string &line, uint32_t handle = CONSOLE);
    // What `handle` received since the last command or collection.
    static std::string Output(uint32_t handle = CONSOLE);

    // Puts a file on the board model's flash as "flash:NAME" (removed when
    // the test ends) from bytes, or from a file of the openssl test CA.
    void FlashPut(const std::string &name, const std::string &bytes);
    void FlashPutCa(const std::string &name, const std::string &caFile);

private:
    std::vector<std::string> flashFiles_;
};
