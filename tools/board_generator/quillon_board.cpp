// quillon-board: provisions a board directory's flash image.
//
//   quillon-board [--type N] [--unit ID] [--force] [--package PKG [--gui REZ]] [--no-factory-config]
//                 [--fallback PKG] [--fallback-size BYTES] [--scratch-size BYTES] DIR
//
// N is the main board's type (default 255); ID seeds the serial number and
// MAC address (default: the directory's name). An existing flash.bin is
// kept unless --force is given. --fallback stores a release package as the
// fallback image of a new flash (named by its base name, at most 32
// characters), in a fallback area of the given size (default: the least
// that holds it). --package puts a release package into the flash volume
// (replacing a different file of its name) and writes "prefer.ins" naming
// it when there is none; its images must fit the download area of a
// scratch area of the given size (default that of a new board.json). A
// volume formatted for the package gets the factory boot configuration
// "boot.cfg" unless --no-factory-config is given. --gui puts a GUI resource
// file beside the package (replacing a different file of its name) and
// makes "prefer.ins" name it when it names none.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "board_generator.h"
#include "board_model_flash.h"
#include "board_package.h"
#include "sms_archive.h"

namespace {

constexpr uint32_t DEFAULT_TYPE = 255;
constexpr uint64_t DEFAULT_SCRATCH_SIZE = 0x4000000;
constexpr uint64_t SCRATCH_HEADER = 36;  // reason word and boot record before the download area

struct optionsT {
    boardGeneratorFlashT flash;
    bool force = false;
    bool factoryConfig = true;
    std::string package;
    std::string gui;
    std::string fallback;
    uint64_t scratchSize = DEFAULT_SCRATCH_SIZE;
    std::string directory;
};

void Usage()
{
    std::fprintf(stderr, "usage: quillon-board [--type N] [--unit ID] [--force] [--package PKG [--gui REZ]]\n"
                         "         [--no-factory-config] [--fallback PKG] [--fallback-size BYTES] [--scratch-size BYTES] DIR\n");
}

bool NumberParse(const char *text, uint64_t maximum, uint64_t *number)
{
    char *end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (end == text || *end != '\0' || text[0] == '-' || value > maximum)
        return false;
    *number = value;
    return true;
}

bool OptionsParse(int argc, char **argv, optionsT *options)
{
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        const bool valued = at + 1 < argc;
        uint64_t number = 0;
        if (option == "--force") {
            options->force = true;
        } else if (option == "--no-factory-config") {
            options->factoryConfig = false;
        } else if (option == "--type" && valued && NumberParse(argv[at + 1], UINT16_MAX, &number)) {
            options->flash.mainBoardType = static_cast<uint32_t>(number);
            ++at;
        } else if (option == "--fallback-size" && valued &&
                   NumberParse(argv[at + 1], UINT32_MAX, &number)) {
            options->flash.fallbackSize = static_cast<uint32_t>(number);
            ++at;
        } else if (option == "--scratch-size" && valued &&
                   NumberParse(argv[at + 1], UINT32_MAX, &number) && number > SCRATCH_HEADER) {
            options->scratchSize = number;
            ++at;
        } else if (option == "--unit" && valued) {
            options->flash.unitId = argv[++at];
        } else if (option == "--package" && valued) {
            options->package = argv[++at];
        } else if (option == "--gui" && valued) {
            options->gui = argv[++at];
        } else if (option == "--fallback" && valued) {
            options->fallback = argv[++at];
        } else if (option.rfind("--", 0) != 0 && options->directory.empty()) {
            options->directory = option;
        } else {
            return false;
        }
    }
    if (options->flash.unitId.empty())
        options->flash.unitId =
            std::filesystem::path(options->directory).lexically_normal().filename().string();
    return !options->directory.empty() && (options->gui.empty() || !options->package.empty());
}

// The fallback package as the image the new flash stores.
bool FallbackTake(optionsT *options, std::string *error)
{
    if (options->fallback.empty())
        return true;
    options->flash.fallbackName = std::filesystem::path(options->fallback).filename().string();
    // The image is dated as its release description says, when it says.
    std::string comment;
    if (!BoardPackageCommentRead(options->fallback, &comment, error))
        return false;
    uint32_t kind = 0;
    bootRecordT release{};
    if (SmsReleaseDescriptionParse(comment.c_str(), &kind, &release) == SMS_PACKAGE_OK) {
        const utlCalendarTimeT &built = release.built;
        const uint32_t date[6] = {built.year, built.month, built.day,
                                  built.hour, built.minute, built.second};
        std::copy(std::begin(date), std::end(date), options->flash.fallbackDate);
    }
    std::FILE *file = std::fopen(options->fallback.c_str(), "rb");
    if (file == nullptr) {
        *error = options->fallback + ": cannot be read";
        return false;
    }
    std::vector<uint8_t> &image = options->flash.fallbackImage;
    uint8_t chunk[65536];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        image.insert(image.end(), chunk, chunk + count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        *error = options->fallback + ": cannot be read";
    return !failed;
}

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    if (!OptionsParse(argc, argv, &options)) {
        Usage();
        return EXIT_FAILURE;
    }
    std::error_code status;
    if (!std::filesystem::is_directory(options.directory, status)) {
        std::fprintf(stderr, "quillon-board: %s: not a directory\n", options.directory.c_str());
        return EXIT_FAILURE;
    }
    std::string error;
    bool made = false;
    const std::string path = options.directory + "/" + BOARD_FLASH_FILE_NAME;
    const bool done =
        FallbackTake(&options, &error) &&
        (options.force ? (made = BoardGeneratorFlashWrite(path, options.flash, &error))
                       : BoardGeneratorProvision(options.directory, options.flash, &made, &error));
    if (!done) {
        std::fprintf(stderr, "quillon-board: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    std::printf("%s: %s\n", path.c_str(), made ? "provisioned" : "kept (present already)");
    if (!options.fallback.empty() && !made)
        std::printf("%s: not stored: the fallback area of an existing flash is kept\n",
                    options.fallback.c_str());
    if (options.package.empty())
        return EXIT_SUCCESS;
    bool changed = false;
    std::string mended;
    const boardPackageInstallT install{options.package, true, options.scratchSize - SCRATCH_HEADER,
                                       options.factoryConfig, options.gui};
    if (!BoardPackageInstall(options.directory, install, &changed, &mended, &error)) {
        std::fprintf(stderr, "quillon-board: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    if (!mended.empty())
        std::fprintf(stderr, "quillon-board: %s\n", mended.c_str());
    std::printf("%s: %s\n", options.package.c_str(),
                changed ? "put into the flash volume" : "in the flash volume already");
    return EXIT_SUCCESS;
}
