// Reading the release description held in a package's archive comment.
// Every field is read with a width that fits its buffer, and each number is
// range-checked before use: the comment comes from a downloaded package.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "sms_archive.h"
#include "utl_number.h"

namespace {

constexpr const char *RELEASE_KINDS[] = {"Base", "Update", "Fallback"};
constexpr uint32_t KIND_WORD_SIZE = 16;    // 15 characters and the NUL
constexpr uint32_t NUMBER_TEXT_SIZE = 11;  // 10 digits and the NUL

// Numbers as text, before their ranges are checked.
struct smsReleaseTextT {
    char kind[KIND_WORD_SIZE];
    char major[NUMBER_TEXT_SIZE];
    char minor[NUMBER_TEXT_SIZE];
    char patch[NUMBER_TEXT_SIZE];
    char build[NUMBER_TEXT_SIZE];
    char date[6][NUMBER_TEXT_SIZE];  // day, month, year, hour, minute, second
};

}  // namespace

// The decimal text as a number of at most max.
static bool smsNumberRead_f(const char *text, uint32_t max, uint32_t *value)
{
    return UtlDecimalToU32(text, value) == TRUE && *value <= max;
}

// Splits the first line into kind word, release numbers, letter (as a release kind) and build.
static bool smsReleaseLineSplit_f(const char *text, smsReleaseTextT *fields, uint32_t *releaseKind)
{
    int consumed = 0;
    if (sscanf(text, "%15s %10[0-9].%10[0-9].%10[0-9]-%n", fields->kind, fields->major, fields->minor,
               fields->patch, &consumed) != 4 ||
        consumed == 0)
        return false;
    const char *rest = text + consumed;
    *releaseKind = BOOT_RELEASE_KIND_RELEASE;
    if (*rest == 'A' || *rest == 'B') {
        *releaseKind = *rest == 'A' ? BOOT_RELEASE_KIND_ALPHA : BOOT_RELEASE_KIND_BETA;
        rest++;
    }
    return sscanf(rest, "%10[0-9]", fields->build) == 1;
}

// Splits the second line into the six date and time fields.
static bool smsReleaseDateSplit_f(const char *text, smsReleaseTextT *fields)
{
    const char *line = strchr(text, '\n');
    if (line == nullptr)
        return false;
    char(&d)[6][NUMBER_TEXT_SIZE] = fields->date;
    return sscanf(line + 1, " %10[0-9]/%10[0-9]/%10[0-9] %10[0-9]:%10[0-9]:%10[0-9]", d[0], d[1], d[2], d[3], d[4],
                  d[5]) == 6;
}

static bool smsReleaseKindFind_f(const char *word, uint32_t *kind)
{
    for (uint32_t i = 0; i < std::size(RELEASE_KINDS); i++) {
        if (strcmp(word, RELEASE_KINDS[i]) == 0) {
            *kind = i;
            return true;
        }
    }
    return false;
}

// The numbers within the ranges the release information holds, and a valid date.
static bool smsReleaseFieldsConvert_f(const smsReleaseTextT &fields, bootRecordT *release)
{
    uint32_t minor = 0;
    uint32_t patch = 0;
    uint32_t date[6];
    constexpr uint32_t DATE_MAX[6] = {31, 12, 9999, 99, 99, 99};
    if (!smsNumberRead_f(fields.major, INT32_MAX, &release->major) ||
        !smsNumberRead_f(fields.minor, INT16_MAX, &minor) || !smsNumberRead_f(fields.patch, INT16_MAX, &patch) ||
        !smsNumberRead_f(fields.build, INT32_MAX, &release->build))
        return false;
    for (uint32_t i = 0; i < 6; i++) {
        if (!smsNumberRead_f(fields.date[i], DATE_MAX[i], &date[i]))
            return false;
    }
    release->minor = static_cast<uint16_t>(minor);
    release->maintenance = static_cast<uint16_t>(patch);
    release->built = {};
    release->built.day = static_cast<uint8_t>(date[0]);
    release->built.month = date[1];
    release->built.year = static_cast<uint16_t>(date[2]);
    release->built.hour = static_cast<uint8_t>(date[3]);
    release->built.minute = static_cast<uint8_t>(date[4]);
    release->built.second = static_cast<uint8_t>(date[5]);
    if (UtlCalendarTimeCheck(&release->built, nullptr) != TRUE)
        return false;
    release->built.dayOfWeek = UtlDateDayOfWeek(date[2], date[1], date[0]);
    return true;
}

uint32_t SmsReleaseDescriptionParse(const char *comment, uint32_t *kind, bootRecordT *release)
{
    if (comment == nullptr)
        return SMS_PACKAGE_CORRUPT;
    char text[SMS_RELEASE_DESCRIPTION_MAX + 1];
    strncpy(text, comment, SMS_RELEASE_DESCRIPTION_MAX);
    text[SMS_RELEASE_DESCRIPTION_MAX] = '\0';
    smsReleaseTextT fields = {};
    bootRecordT parsed = {};
    uint32_t parsedKind = 0;
    if (!smsReleaseLineSplit_f(text, &fields, &parsed.kind) || !smsReleaseDateSplit_f(text, &fields) ||
        !smsReleaseKindFind_f(fields.kind, &parsedKind) || !smsReleaseFieldsConvert_f(fields, &parsed))
        return SMS_PACKAGE_CORRUPT;
    *kind = parsedKind;
    *release = parsed;
    return SMS_PACKAGE_OK;
}
