// The command line of the resource file maker: the header's fields and
// the test-file options, each checked before anything is read or written.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "mkrez_int.h"

namespace {

constexpr uint32_t BUILDER_VERSION_LENGTH = 3;
constexpr uint32_t RELEASE_LENGTH = 2;
constexpr uint32_t FILLER_FILES_MAX = 60000;
constexpr uint32_t FILLER_SIZE_MAX = 1u << 20;
// Every offset of the file is 32 bits: the filler stays far below.
constexpr uint64_t FILLER_TOTAL_MAX = 256u << 20;

bool DateRead(const char *text, rezRequestT *request)
{
    if (strcmp(text, "now") == 0) {
        const time_t now = time(nullptr);
        struct tm utc = {};
        if (gmtime_r(&now, &utc) == nullptr)
            return false;
        request->day = static_cast<uint32_t>(utc.tm_mday);
        request->month = static_cast<uint32_t>(utc.tm_mon + 1);
        request->year = static_cast<uint32_t>(utc.tm_year + 1900);
        return true;
    }
    const std::string date = text;
    if (date.size() != 10 || date[2] != '/' || date[5] != '/')
        return false;
    return MkrezNumber(date.substr(0, 2), 31, &request->day) && request->day != 0 &&
           MkrezNumber(date.substr(3, 2), 12, &request->month) && request->month != 0 &&
           MkrezNumber(date.substr(6, 4), 0xFFFF, &request->year);
}

bool ByteOption(const char *value, uint32_t max, uint8_t *slot)
{
    uint32_t number = 0;
    if (!MkrezNumber(value, max, &number))
        return false;
    *slot = static_cast<uint8_t>(number);
    return true;
}

// Takes the value of one option; false when it is malformed.
bool OptionTake(const char *name, const char *value, rezRequestT *request)
{
    if (strcmp(name, "--model-name") == 0) {
        request->modelName = value;
        return request->modelName.size() < REZ_MODEL_NAME_SIZE;
    }
    if (strcmp(name, "--model-code") == 0) {
        request->modelCode = value;
        return request->modelCode.size() <= REZ_MODEL_CODE_SIZE;
    }
    if (strcmp(name, "--builder") == 0) {
        request->builderVersion = value;
        return request->builderVersion.size() == BUILDER_VERSION_LENGTH;
    }
    if (strcmp(name, "--release") == 0) {
        request->release = value;
        return request->release.size() == RELEASE_LENGTH;
    }
    if (strcmp(name, "--date") == 0)
        return DateRead(value, request);
    if (strcmp(name, "--type") == 0)
        return ByteOption(value, REZ_GUI_TYPES - 1, &request->guiType);
    if (strcmp(name, "--language") == 0)
        return ByteOption(value, REZ_LANGUAGES - 1, &request->language);
    if (strcmp(name, "--format") == 0)
        return ByteOption(value, 0xFF, &request->format);
    if (strcmp(name, "--filler-files") == 0)
        return MkrezNumber(value, FILLER_FILES_MAX, &request->fillerFiles);
    if (strcmp(name, "--filler-size") == 0)
        return MkrezNumber(value, FILLER_SIZE_MAX, &request->fillerSize);
    if (strcmp(name, "--size-rest") == 0)
        return MkrezNumber(value, 3, &request->sizeRest);
    return false;
}

}  // namespace

bool MkrezFail(const std::string &where, const std::string &what)
{
    fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    return false;
}

bool MkrezNumber(const std::string &text, uint32_t max, uint32_t *value)
{
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > max)
        return false;
    *value = static_cast<uint32_t>(number);
    return true;
}

bool MkrezArgumentsRead(int argc, char **argv, rezRequestT *request)
{
    if (argc < 2 || argv[1][0] == '-')
        return MkrezFail("mkrez", "missing output file");
    request->output = argv[1];
    bool named = false;
    for (int i = 2; i < argc; i++) {
        if (strncmp(argv[i], "--", 2) != 0) {
            request->sources.emplace_back(argv[i]);
            continue;
        }
        if (strcmp(argv[i], "--bad-checksum") == 0) {
            request->badChecksum = true;
            continue;
        }
        if (strcmp(argv[i], "--no-main") == 0) {
            request->noMain = true;
            continue;
        }
        if (i + 1 == argc || !OptionTake(argv[i], argv[i + 1], request))
            return MkrezFail("mkrez", std::string("bad or missing value for ") + argv[i]);
        named = named || strcmp(argv[i], "--model-name") == 0;
        i++;
    }
    if (!named)
        return MkrezFail("mkrez", "--model-name is needed");
    if (request->sources.empty())
        return MkrezFail("mkrez", "no page source given");
    if (uint64_t{request->fillerFiles} * request->fillerSize > FILLER_TOTAL_MAX)
        return MkrezFail("mkrez", "the filler files take more than " + std::to_string(FILLER_TOTAL_MAX) + " bytes");
    return true;
}
