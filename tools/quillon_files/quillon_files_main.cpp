// quillon-files: puts files into and takes them out of a unit's volumes.
//
//   quillon-files [--board DIR] put VOLUME:PATH HOSTFILE
//   quillon-files [--board DIR] get VOLUME:PATH HOSTFILE
//   quillon-files [--board DIR] ls VOLUME:[PATH]
//   quillon-files [--board DIR] format VOLUME [LABEL]
//
// VOLUME is flash or nvs; DIR defaults to QUILLON_BOARD_DIR. The unit must
// be powered off (its launcher must not answer on the board's control
// socket). Exit status 0 on success, 1 on failure, 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board_directory.h"
#include "quillon_files.h"

namespace {

constexpr char BOARD_VARIABLE[] = "QUILLON_BOARD_DIR";
constexpr int EXIT_USAGE = 2;

struct optionsT {
    std::string board;
    std::string command;
    std::string volumeName;
    std::string path;
    std::string hostFile;  // the label for format
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: quillon-files [--board DIR] put VOLUME:PATH HOSTFILE\n"
                 "       quillon-files [--board DIR] get VOLUME:PATH HOSTFILE\n"
                 "       quillon-files [--board DIR] ls VOLUME:[PATH]\n"
                 "       quillon-files [--board DIR] format VOLUME [LABEL]\n"
                 "  VOLUME: flash or nvs; DIR defaults to %s\n",
                 BOARD_VARIABLE);
}

bool OptionsParse(int argc, char **argv, optionsT *options)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() >= 2 && words[0] == "--board") {
        options->board = words[1];
        words.erase(words.begin(), words.begin() + 2);
    } else if (const char *board = std::getenv(BOARD_VARIABLE)) {
        options->board = board;
    }
    if (options->board.empty() || words.size() < 2 || words.size() > 3)
        return false;
    options->command = words[0];
    if (words.size() == 3)
        options->hostFile = words[2];
    if (options->command == "format") {
        options->volumeName = words[1];
        return true;
    }
    const size_t colon = words[1].find(':');
    if (colon == std::string::npos)
        return false;
    options->volumeName = words[1].substr(0, colon);
    options->path = words[1].substr(colon + 1);
    if (options->command == "ls")
        return words.size() == 2;
    return (options->command == "put" || options->command == "get") && words.size() == 3 &&
           !options->path.empty();
}

bool Run(const optionsT &options, std::string *error)
{
    if (options.command == "format")
        return QfilesFormat(options.hostFile, error);
    if (options.command == "put")
        return QfilesPut(options.path, options.hostFile, error);
    if (options.command == "get")
        return QfilesGet(options.path, options.hostFile, error);
    std::vector<std::string> lines;
    if (!QfilesList(options.path, &lines, error))
        return false;
    for (const std::string &line : lines)
        std::printf("%s\n", line.c_str());
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    qfilesVolumeT volume{};
    if (!OptionsParse(argc, argv, &options) || !QfilesVolumeParse(options.volumeName, &volume)) {
        Usage();
        return EXIT_USAGE;
    }
    if (BoardLauncherAnswers(options.board)) {
        std::fprintf(stderr,
                     "quillon-files: the unit of %s is running; power it off first "
                     "(boardctl power-off)\n",
                     options.board.c_str());
        return EXIT_FAILURE;
    }
    std::string error;
    bool done = QfilesVolumeOpen(options.board, volume, options.command == "format", &error) &&
                Run(options, &error);
    std::string closeError;
    if (!QfilesVolumeClose(&closeError) && done) {
        error = closeError;
        done = false;
    }
    if (!done) {
        std::fprintf(stderr, "quillon-files: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
