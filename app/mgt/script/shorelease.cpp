// The running release as the start-up message names it: the software
// manager's install record of the current install names the release file,
// whose package information carries its version, type, number and build
// date; the thread monitor tells whether the last restart was a crash.
#include <algorithm>

#include "scrint.h"
#include "sho.h"
#include "sms_interface.h"
#include "time_interface.h"
#include "tms_api.h"
#include "utl_wire.h"

namespace {

// The release fields of a package record (big-endian): version, number,
// type and the build date's time record.
constexpr uint32_t PACKAGE_MAJOR = 272;
constexpr uint32_t PACKAGE_MINOR = 276;
constexpr uint32_t PACKAGE_PATCH = 278;
constexpr uint32_t PACKAGE_NUMBER = 280;
constexpr uint32_t PACKAGE_TYPE = 284;
constexpr uint32_t PACKAGE_BUILT = 288;
static_assert(PACKAGE_BUILT + TIME_RECORD_SIZE == SMS_PACKAGE_RECORD_SIZE);

// Restart causes of a crash.
constexpr uint32_t RESTART_CAUSE_CRASH_A = 2;
constexpr uint32_t RESTART_CAUSE_CRASH_B = 4;

void releaseDecode_f(const smsPackageRecordT *package, shoReleaseT *release)
{
    const uint8_t *image = package->image;
    release->major = UtlWireGetU32(image + PACKAGE_MAJOR);
    release->minor = UtlWireGetU16(image + PACKAGE_MINOR);
    release->patch = UtlWireGetU16(image + PACKAGE_PATCH);
    release->number = UtlWireGetU32(image + PACKAGE_NUMBER);
    release->type = UtlWireGetU32(image + PACKAGE_TYPE);
    uint8_t built[TIME_RECORD_SIZE];
    std::copy(image + PACKAGE_BUILT, image + PACKAGE_BUILT + TIME_RECORD_SIZE, built);
    utlCalendarTimeT clock{};
    TimeRecordDecode(built, &clock);
    utlDateTimeFromClock(&clock, &release->built);
}

// TRUE with the release when both queries answered.
bool releaseGet_f(shoReleaseT *release)
{
    smsInstallInfoT install{};
    if (SmsInstallInfoGet(SMS_INSTALL_CURRENT, &install) != SMS_STATUS_SUCCESS)
        return false;
    smsPackageRecordT package{};
    if (SmsPackageInfoGet(install.releaseFileName, &package) != SMS_STATUS_SUCCESS)
        return false;
    releaseDecode_f(&package, release);
    return true;
}

// A cause that cannot be had counts as a normal restart.
bool crashed_f()
{
    uint32_t cause = 0;
    if (TmsRestartCauseGet(&cause) != TMS_STATUS_SUCCESS)
        return false;
    return cause == RESTART_CAUSE_CRASH_A || cause == RESTART_CAUSE_CRASH_B;
}

}  // namespace

void shoStartupLog()
{
    shoReleaseT release{};
    const bool known = releaseGet_f(&release);
    shoStartupLogGenerate(known ? &release : nullptr, crashed_f());
}
