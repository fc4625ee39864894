// quillon-board: provisions a board directory's flash image.
//
//   quillon-board [--type N] [--unit ID] [--force] DIR
//
// N is the main board's type (default 255); ID seeds the serial number and
// MAC address (default: the directory's name). An existing flash.bin is
// kept unless --force is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "board_generator.h"
#include "board_model_flash.h"

namespace {

constexpr uint32_t DEFAULT_TYPE = 255;

struct optionsT {
    uint32_t type = DEFAULT_TYPE;
    std::string unitId;
    bool force = false;
    std::string directory;
};

void Usage()
{
    std::fprintf(stderr, "usage: quillon-board [--type N] [--unit ID] [--force] DIR\n");
}

bool TypeParse(const char *text, uint32_t *type)
{
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > UINT16_MAX)
        return false;
    *type = static_cast<uint32_t>(value);
    return true;
}

bool OptionsParse(int argc, char **argv, optionsT *options)
{
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        if (option == "--force") {
            options->force = true;
        } else if (option == "--type" && at + 1 < argc) {
            if (!TypeParse(argv[++at], &options->type))
                return false;
        } else if (option == "--unit" && at + 1 < argc) {
            options->unitId = argv[++at];
        } else if (option.rfind("--", 0) != 0 && options->directory.empty()) {
            options->directory = option;
        } else {
            return false;
        }
    }
    if (options->unitId.empty())
        options->unitId =
            std::filesystem::path(options->directory).lexically_normal().filename().string();
    return !options->directory.empty();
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
        options.force
            ? (made = BoardGeneratorFlashWrite(path, options.type, options.unitId, &error))
            : BoardGeneratorProvision(options.directory, options.type, options.unitId, &made,
                                      &error);
    if (!done) {
        std::fprintf(stderr, "quillon-board: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    std::printf("%s: %s\n", path.c_str(), made ? "provisioned" : "kept (present already)");
    return EXIT_SUCCESS;
}
