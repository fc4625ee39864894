// The release banner of the start-up console. The build number of a
// release (kind 2) is printed with "%u": the formatter's "%d" takes a digit
// count as well, which the banner has none of.
#include "board_boot_int.h"
#include "utl_format.h"

namespace {

constexpr int32_t BANNER_RULE_LENGTH = 79;
constexpr char BANNER_RULE_CHARACTER = '-';
constexpr char BANNER_LETTER_ALPHA = 'A';
constexpr char BANNER_LETTER_OTHER = 'B';

constexpr char bannerStart_f[] = "done\r\n\r\n%r\r\n";
constexpr char bannerVersion_f[] = "                Quorvalent v%u.%u.%u";
constexpr char bannerFallbackVersion_f[] = "                Quorvalent Fallback v%u.%u.%u";
constexpr char bannerReleaseBuild_f[] = "-%u";
constexpr char bannerLetterBuild_f[] = "-%c%u";
constexpr char bannerDate_f[] = ", built %D\r\n%r\r\n";
constexpr char bannerFallbackWarning_f[] =
    "\r\n WARNING: Fallback software will not allow normal network operation\r\n\r\n";

}  // namespace

uint32_t BootBannerFormat(char *buffer, uint32_t size)
{
    if (buffer == nullptr)
        return 0;
    bootRecordT release;
    BootInfoBootRecordGet(&release);
    uint32_t imageKind = BOOT_SELECTION_FALLBACK;
    BootInfoBootSelectionGet(&imageKind);
    const bool fallback = imageKind == BOOT_SELECTION_FALLBACK;

    uint32_t length = 0;
    auto append = [&](const char *format, auto... arguments) {
        length += UtlStringPrintf(buffer + length, size - length, format, arguments...);
    };
    append(bannerStart_f, BANNER_RULE_CHARACTER, BANNER_RULE_LENGTH);
    append(fallback ? bannerFallbackVersion_f : bannerVersion_f, release.major,
           static_cast<uint32_t>(release.minor), static_cast<uint32_t>(release.maintenance));
    if (release.kind == BOOT_RELEASE_KIND_RELEASE)
        append(bannerReleaseBuild_f, release.build);
    else
        append(bannerLetterBuild_f,
               release.kind == BOOT_RELEASE_KIND_ALPHA ? BANNER_LETTER_ALPHA : BANNER_LETTER_OTHER,
               release.build);
    append(bannerDate_f, &release.built, BANNER_RULE_CHARACTER, BANNER_RULE_LENGTH);
    if (fallback)
        append(bannerFallbackWarning_f);
    return length;
}
