// The command line of the package maker: the release description's fields
// and the members, each checked before anything is written.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "mkpkg_int.h"
#include "sms_archive.h"
#include "utl_calendar.h"
#include "utl_number.h"

namespace {

constexpr const char *KINDS[] = {"Base", "Update", "Fallback"};
// Bounds of the release numbers as the release description is read back.
constexpr uint32_t MAJOR_MAX = INT32_MAX;
constexpr uint32_t MINOR_MAX = INT16_MAX;
constexpr uint32_t BUILD_MAX = INT32_MAX;
constexpr size_t DATE_LENGTH = sizeof("DD/MM/YYYY hh:mm:ss") - 1;
// "--date now": the package is dated with the present time (UTC), as a
// build that packages itself does.
constexpr char DATE_NOW[] = "now";

// The option values as given.
struct mkpkgOptionsT {
    const char *kind = nullptr;
    const char *release = nullptr;
    const char *letter = nullptr;
    const char *build = nullptr;
    const char *date = nullptr;
};

}  // namespace

static bool mkpkgFail_f(const char *what, const char *value)
{
    fprintf(stderr, "mkpkg: %s: \"%s\"\n", what, value);
    return false;
}

static bool mkpkgKindValid_f(const char *kind)
{
    for (const char *known : KINDS) {
        if (strcmp(kind, known) == 0)
            return true;
    }
    return false;
}

// "M.m.p" in decimal within the bounds of each field.
static bool mkpkgReleaseRead_f(const char *text, uint32_t numbers[3])
{
    const uint32_t bounds[3] = {MAJOR_MAX, MINOR_MAX, MINOR_MAX};
    const char *field = text;
    for (uint32_t i = 0; i < 3; i++) {
        const char *end = i < 2 ? strchr(field, '.') : field + strlen(field);
        if (end == nullptr || !UtlDecimalToU32Bounded(field, static_cast<uint32_t>(end - field), &numbers[i]) ||
            numbers[i] > bounds[i])
            return false;
        field = end + 1;
    }
    return true;
}

// "DD/MM/YYYY hh:mm:ss", exactly so, and a date the unit accepts.
static bool mkpkgDateRead_f(const char *text, mkpkgDateT *date)
{
    constexpr char LAYOUT[] = "00/00/0000 00:00:00";
    if (strlen(text) != DATE_LENGTH)
        return false;
    for (size_t i = 0; i < DATE_LENGTH; i++) {
        if ((LAYOUT[i] == '0') != (text[i] >= '0' && text[i] <= '9') || (LAYOUT[i] != '0' && LAYOUT[i] != text[i]))
            return false;
    }
    UtlDecimalToU32Bounded(text, 2, &date->day);
    UtlDecimalToU32Bounded(text + 3, 2, &date->month);
    UtlDecimalToU32Bounded(text + 6, 4, &date->year);
    UtlDecimalToU32Bounded(text + 11, 2, &date->hour);
    UtlDecimalToU32Bounded(text + 14, 2, &date->minute);
    UtlDecimalToU32Bounded(text + 17, 2, &date->second);
    utlCalendarTimeT record = {};
    record.year = static_cast<uint16_t>(date->year);
    record.month = date->month;
    record.day = static_cast<uint8_t>(date->day);
    record.hour = static_cast<uint8_t>(date->hour);
    record.minute = static_cast<uint8_t>(date->minute);
    record.second = static_cast<uint8_t>(date->second);
    return UtlCalendarTimeCheck(&record, nullptr) == TRUE;
}

// The present time (UTC) as "DD/MM/YYYY hh:mm:ss"; FALSE when the host has none.
static bool mkpkgDateNow_f(char (&text)[DATE_LENGTH + 1])
{
    const time_t now = time(nullptr);
    struct tm utc = {};
    return gmtime_r(&now, &utc) != nullptr && strftime(text, sizeof(text), "%d/%m/%Y %H:%M:%S", &utc) == DATE_LENGTH;
}

// The release description from the checked options.
static bool mkpkgCommentMake_f(const mkpkgOptionsT &options, mkpkgRequestT *request)
{
    if (options.kind == nullptr || options.release == nullptr || options.letter == nullptr ||
        options.build == nullptr || options.date == nullptr)
        return mkpkgFail_f("missing option", "--kind, --release, --letter, --build and --date are needed");
    if (!mkpkgKindValid_f(options.kind))
        return mkpkgFail_f("kind must be Base, Update or Fallback", options.kind);
    uint32_t numbers[3];
    if (!mkpkgReleaseRead_f(options.release, numbers))
        return mkpkgFail_f("release must be M.m.p", options.release);
    if (strcmp(options.letter, "A") != 0 && strcmp(options.letter, "B") != 0 && strcmp(options.letter, "-") != 0)
        return mkpkgFail_f("letter must be A, B or -", options.letter);
    uint32_t build = 0;
    if (!UtlDecimalToU32(options.build, &build) || build > BUILD_MAX)
        return mkpkgFail_f("build must be a decimal number", options.build);
    char now[DATE_LENGTH + 1] = {};
    const char *date = options.date;
    if (strcmp(date, DATE_NOW) == 0) {
        if (!mkpkgDateNow_f(now))
            return mkpkgFail_f("the present time is unknown", date);
        date = now;
    }
    if (!mkpkgDateRead_f(date, &request->date))
        return mkpkgFail_f("date must be DD/MM/YYYY hh:mm:ss in 1980..2037, or now", options.date);
    char comment[MKPKG_COMMENT_MAX + 2];
    const int length = snprintf(comment, sizeof(comment), "%s %u.%u.%u-%s%u\n%s", options.kind, numbers[0],
                                numbers[1], numbers[2], options.letter[0] == '-' ? "" : options.letter, build,
                                date);
    if (length < 0 || static_cast<uint32_t>(length) > MKPKG_COMMENT_MAX)
        return mkpkgFail_f("release description longer than 127 characters", options.release);
    request->comment = comment;
    return true;
}

// MEMBER=FILE with a valid member name not given before (case ignored).
static bool mkpkgMemberAdd_f(const char *argument, mkpkgRequestT *request)
{
    const char *equals = strchr(argument, '=');
    if (equals == nullptr || equals[1] == '\0')
        return mkpkgFail_f("member must be MEMBER=FILE", argument);
    mkpkgMemberT member{std::string(argument, equals), equals + 1};
    if (!PkgArchiveMemberNameValid(member.name.c_str()))
        return mkpkgFail_f("member name must be 1 to 24 characters from [A-Za-z0-9_.-]", member.name.c_str());
    for (const mkpkgMemberT &other : request->members) {
        if (strcasecmp(other.name.c_str(), member.name.c_str()) == 0)
            return mkpkgFail_f("member given twice", member.name.c_str());
    }
    request->members.push_back(member);
    return true;
}

// Points the option's slot at its value; FALSE for an unknown option.
static const char **mkpkgOptionSlot_f(const char *name, mkpkgOptionsT *options)
{
    if (strcmp(name, "--kind") == 0)
        return &options->kind;
    if (strcmp(name, "--release") == 0)
        return &options->release;
    if (strcmp(name, "--letter") == 0)
        return &options->letter;
    if (strcmp(name, "--build") == 0)
        return &options->build;
    if (strcmp(name, "--date") == 0)
        return &options->date;
    return nullptr;
}

bool MkpkgArgumentsRead(int argc, char **argv, mkpkgRequestT *request)
{
    if (argc < 2 || argv[1][0] == '-')
        return mkpkgFail_f("missing output file", argc < 2 ? "" : argv[1]);
    request->output = argv[1];
    mkpkgOptionsT options;
    for (int i = 2; i < argc; i++) {
        if (strncmp(argv[i], "--", 2) != 0) {
            if (!mkpkgMemberAdd_f(argv[i], request))
                return false;
            continue;
        }
        const char **slot = mkpkgOptionSlot_f(argv[i], &options);
        if (slot == nullptr || i + 1 == argc)
            return mkpkgFail_f("unknown option or missing value", argv[i]);
        *slot = argv[++i];
    }
    if (request->members.empty())
        return mkpkgFail_f("no members", "MEMBER=FILE");
    return mkpkgCommentMake_f(options, request);
}
