// The release banner. Without boot information the release record reads
// all zero, dated 1 January 1980, as the fallback image.
#include "char_session.h"
#include "kernel.h"
#include "utl_calendar.h"

namespace {

constexpr int32_t KERNEL_BANNER_RULE = 79;
constexpr uint32_t KERNEL_IMAGE_KIND_FALLBACK = 2;
constexpr uint32_t KERNEL_RELEASE_KIND_RELEASE = 2;
constexpr uint32_t KERNEL_RELEASE_KIND_ALPHA = 0;

struct kernelReleaseT {
    uint32_t major;
    uint16_t minor;
    uint16_t maintenance;
    uint32_t build;
    uint32_t kind;
    utlCalendarTimeT built;
};

// The release of the running image: no boot information yet.
void ReleaseGet(kernelReleaseT *release, uint32_t *imageKind)
{
    *release = {};
    release->built.day = 1;
    release->built.month = 1;
    release->built.year = 1980;
    release->built.dayOfWeek = 2;  // a Tuesday
    *imageKind = KERNEL_IMAGE_KIND_FALLBACK;
}

}  // namespace

void KernelBannerPrint()
{
    kernelReleaseT release;
    uint32_t imageKind = 0;
    ReleaseGet(&release, &imageKind);

    charSessionT session{};
    CharSessionOpenStartup(&session);
    CharSessionPrintfDirect(&session, "done\r\n");
    CharSessionPrintfDirect(&session, "\r\n");
    CharSessionPrintfDirect(&session, "%r\r\n", '-', KERNEL_BANNER_RULE);
    if (imageKind == KERNEL_IMAGE_KIND_FALLBACK)
        CharSessionPrintfDirect(&session, "                Quorvalent Fallback v%u.%u.%u",
                                release.major, release.minor, release.maintenance);
    else
        CharSessionPrintfDirect(&session, "                Quorvalent v%u.%u.%u", release.major,
                                release.minor, release.maintenance);
    if (release.kind == KERNEL_RELEASE_KIND_RELEASE)
        CharSessionPrintfDirect(&session, "-%d", release.build);
    else
        CharSessionPrintfDirect(&session, "-%c%u",
                                release.kind == KERNEL_RELEASE_KIND_ALPHA ? 'A' : 'B',
                                release.build);
    CharSessionPrintfDirect(&session, ", built %D\r\n", &release.built);
    CharSessionPrintfDirect(&session, "%r\r\n", '-', KERNEL_BANNER_RULE);
    if (imageKind == KERNEL_IMAGE_KIND_FALLBACK)
        CharSessionPrintfDirect(
            &session,
            "\r\n WARNING: Fallback software will not allow normal network operation\r\n\r\n");
    CharSessionClose(&session);
}
