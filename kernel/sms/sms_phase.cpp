// The software manager's start-up: phase 1 (the component's start-up
// callback), the trigger of phase 2 after thread registrations, and phase 2,
// which chooses the release, reads its package and installs its images. A
// phase that fails reboots the unit with its reason in the scratch area; a
// failed phase 2 leaves the fallback marker so that the next boot runs the
// fallback software.
#include "board_scratch.h"
#include "board_services.h"
#include "char_session.h"
#include "sms_install_int.h"
#include "sms_package.h"
#include "svr_context.h"
#include "uis_interface.h"

namespace {

constexpr char phase1Failed_f[] = "\r\n ERROR: Phase 1 of Software Manager startup failed - rebooting\r\n";
constexpr char phase2Failed_f[] =
    "\r\n ERROR: Phase 2 of Software Manager startup failed - rebooting to Fallback software\r\n";
constexpr char fallbackMarker_f[] = "fallback.ins";
// The unit information phase phase 2 waits for: the main board's bays and unit record.
constexpr uint32_t unitRecordPhase_f = 2;
constexpr uint32_t STATUS_FAILED = 1;

struct smsStartupStateT {
    charSessionT session;
    bool phase1Done;
    bool phase2Started;
};

smsStartupStateT state_f{};

uint32_t unitInformationWait_f()
{
    UisReadyWait(unitRecordPhase_f);
    return SMS_STATUS_SUCCESS;
}

uint32_t fallbackMarkerDelete_f()
{
    const smsInstallFileOpsT *ops = SmsInstallFileOps();
    if (ops->Exists(fallbackMarker_f))
        ops->Delete(fallbackMarker_f);
    return SMS_STATUS_SUCCESS;
}

// The installation records choose the release and build its image list; in
// development mode the image list is the launcher's application image. The
// boot configuration is chosen either way: the configuration name files live
// on flash, not in the installation records, so a unit started from a host
// image still runs the script SET CONFIG named.
uint32_t releaseChoose_f()
{
    if (SmsDevelopmentModeIs()) {
        SmsBootConfigChoose();
        return SmsDevelopmentImageListBuild();
    }
    return SmsInstallInfoRead() ? SMS_STATUS_SUCCESS : STATUS_FAILED;
}

// The current release's description must be valid; in development mode the
// boot record is the current release.
uint32_t currentReleaseRead_f()
{
    if (SmsDevelopmentModeIs())
        return SMS_STATUS_SUCCESS;
    smsPackageDescriptionT description{};
    return SmsPackageDescriptionRead(SmsInstallRecordGet(SMS_INSTALL_CURRENT)->releaseFileName, &description);
}

uint32_t failureRegister_f() { return SmsAddressSpaceFailureRegister() ? SMS_STATUS_SUCCESS : STATUS_FAILED; }

using smsPhase2StepT = uint32_t (*)();
constexpr smsPhase2StepT phase2Steps_f[] = {
    unitInformationWait_f, fallbackMarkerDelete_f, releaseChoose_f,
    currentReleaseRead_f,  failureRegister_f,      SmsImagesInstallAll,
};

// Phase 1's own initialisation, which runs once.
bool phase1Initialise_f()
{
    if (state_f.phase1Done)
        return false;
    if (SmsAddressSpaceTableInitialise() != SVR_STATUS_SUCCESS || SmsProcessTableInitialise() != SVR_STATUS_SUCCESS)
        return false;
    state_f.phase1Done = true;
    return true;
}

uint32_t phase2StepsRun_f()
{
    for (const smsPhase2StepT step : phase2Steps_f) {
        const uint32_t status = step();
        if (status != SMS_STATUS_SUCCESS)
            return status;
    }
    return SMS_STATUS_SUCCESS;
}

uint32_t rebootReasonOf_f(uint32_t status)
{
    return status == SMS_PACKAGE_CORRUPT ? SMS_REBOOT_REASON_PACKAGE_CORRUPT : SMS_REBOOT_REASON_STARTUP_FAILED;
}

// Phase 2: its steps, then on failure the reason word, the fallback
// marker, the message and the reboot.
void startupPhase2_f()
{
    const uint32_t status = phase2StepsRun_f();
    if (status == SMS_STATUS_SUCCESS) {
        CharSessionClose(&state_f.session);
        return;
    }
    SystemScratchAreaRebootReasonSet(rebootReasonOf_f(status));
    SmsFallbackMarkerCreate();
    SmsStartupPrint(phase2Failed_f);
    CharSessionFlush(&state_f.session);
    BoardReboot();
}

}  // namespace

void SmsStartupPrint(const char *text)
{
    if (state_f.session.type != CHAR_SESSION_TYPE_STARTUP) {
        charSessionT session{};
        CharSessionOpenStartup(&session);
        CharSessionWrite(&session, FALSE, text);
        return;
    }
    CharSessionWrite(&state_f.session, FALSE, text);
}

[[noreturn]] void SmsRebootWithReason(uint32_t reason)
{
    SystemScratchAreaRebootReasonSet(reason);
    BoardReboot();
}

BOOL SmsFallbackMarkerCreate()
{
    constexpr uint8_t empty[1] = {};
    return SmsInstallFileOps()->Write(fallbackMarker_f, empty, 0) == SMS_STATUS_SUCCESS ? TRUE : FALSE;
}

void SmsOnStartup(const void *serverApi)
{
    smsSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    const bool opened = CharSessionOpenStartup(&state_f.session) == CHAR_SESSION_STATUS_SUCCESS;
    if (!opened || !phase1Initialise_f()) {
        SmsStartupPrint(phase1Failed_f);
        SmsRebootWithReason(SMS_REBOOT_REASON_STARTUP_FAILED);
    }
    SmsHandlersRegister();
}

void SmsPhase2StartCheck()
{
    if (state_f.phase2Started || !SvrPeerAddrSpaceInitialised() ||
        SvrRegisteredThreadCountGet() != SmsRegisteredThreadCount())
        return;
    state_f.phase2Started = true;
    startupPhase2_f();
}
