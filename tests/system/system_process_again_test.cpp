// A process record used again after SystemProcessEnd, as a test powers a
// unit off and on on the same launcher record: the second run's output is
// read to its end, also after a pause longer than the reader's poll, and
// SystemProcessEnd ends the second process too. No unit is booted.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "system_unit.h"

namespace {

using namespace std::chrono_literals;

TEST(SystemProcessAgainTest, ASecondRunOnTheSameRecordIsReadToItsEndAndEnded)
{
    // Each run stays (sleep 30) until SystemProcessEnd ends it; the second
    // one's pause (sleep 1) is the time tested, longer than the reader's poll.
    const std::string unitId = SystemUnitIdMake();
    systemProcessT process;
    ASSERT_TRUE(SystemProcessStart(&process, {"/bin/sh", "-c", "echo first; sleep 30"}, unitId));
    ASSERT_TRUE(SystemOutputWait(&process, "first", 10s));
    SystemProcessEnd(&process);

    ASSERT_TRUE(SystemProcessStart(&process, {"/bin/sh", "-c", "echo second; sleep 1; echo later; sleep 30"}, unitId));
    EXPECT_TRUE(SystemOutputWait(&process, "later", 10s)) << SystemOutputGet(&process);
    const pid_t second = process.pid;
    SystemProcessEnd(&process);
    EXPECT_EQ(kill(second, 0), -1) << "the second run is still there";
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(SystemOutputGet(&process).find("first"), 0u) << "the record keeps the first run's text";
}

}  // namespace
