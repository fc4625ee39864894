// SHOW MSTP: the module's state, its region settings and the CIST's bridge
// times, one dotted line each.
#include <cstring>

#include "mstpcmdint.h"
#include "mstpshowint.h"
#include "utlprint.h"

namespace {

constexpr char DOT = '.';
// The seconds of the migration delay (mdelayWhile).
constexpr uint32_t MIGRATE_TIME = 3;

const char *enabledName_f(uint32_t value)
{
    return value != 0 ? "Enabled" : "Disabled";
}

const char *versionName_f(uint32_t version)
{
    switch (version) {
    case MSTP_FORCE_STP:
        return "STP";
    case MSTP_FORCE_RSTP:
        return "RSTP";
    default:
        return "MSTP";
    }
}

}  // namespace

int32_t mstpCmdShow(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t out = mstpCmdOut(context);
    const mstpConfigIdT *id = mstpConfigIdGet();
    const mstpTimesT &times = mstpCistGet()->bridgeTimes;
    // The name field is NUL-padded, with no NUL when all 32 octets are used.
    const auto nameLength = static_cast<uint32_t>(strnlen(id->name, MSTP_CONFIG_NAME_SIZE));
    utlPrint(out, "\r\nMSTP Information\r\n");
    mstpShowRule(out, true);
    utlPrint(out, "MSTP status %r %s\r\n", DOT, 34, enabledName_f(mstpEnabledGet()));
    utlPrint(out, "MST Configuration Name %r %W\r\n", DOT, 23, id->name, nameLength, MSTP_CONFIG_NAME_SIZE);
    utlPrint(out, "Revision Level %r %u\r\n", DOT, 31, mstpGet16(id->revisionLevel));
    utlPrint(out, "Number of MSTIs %r %u\r\n", DOT, 30, mstpMstiCount());
    utlPrint(out, "Hello Time %r %u\r\n", DOT, 35, times.helloTime);
    utlPrint(out, "Forward Delay %r %u\r\n", DOT, 32, times.forwardDelay);
    utlPrint(out, "Message Max Age %r %u\r\n", DOT, 30, times.maxAge);
    utlPrint(out, "Max Hops %r %u\r\n", DOT, 37, times.remainingHops);
    utlPrint(out, "Protocol Version %r %s\r\n", DOT, 29, versionName_f(mstpForceVersionGet()));
    utlPrint(out, "Support Static VLANs %r %s\r\n", DOT, 25, enabledName_f(mstpStaticVlansGet()));
    utlPrint(out, "Transmission Limit %r %u\r\n", DOT, 27, MSTP_TX_HOLD_COUNT);
    utlPrint(out, "Migrate Time %r %u\r\n", DOT, 33, MIGRATE_TIME);
    mstpShowRule(out, true);
    return 1;
}
