// boardctl: sends one command to the control socket of a unit's board and
// prints the launcher's JSON reply.
//
//   boardctl [--board DIR] COMMAND [ARGUMENT ...]
//
// DIR defaults to QUILLON_BOARD_DIR. The file of `export nvs FILE` is made
// absolute here, since the launcher writes it from its own directory. Exit status 0 when the launcher carried
// the command out, 1 when it answered an error or could not be reached.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "vornak_control.h"

namespace {

constexpr char BOARD_VARIABLE[] = "QUILLON_BOARD_DIR";
constexpr char ERROR_REPLY[] = "{\"error\"";
// A reset or power cycle replies once the unit is stopped and started again.
constexpr time_t REPLY_TIMEOUT_S = 30;
constexpr size_t REPLY_MAX = 64 * 1024;

struct boardctlOptionsT {
    std::string board;
    std::string line;
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: boardctl [--board DIR] COMMAND [ARGUMENT ...]\n"
                 "  commands: status, reset, power-cycle, power-off, bootkey C,\n"
                 "            flash fail erase block=N, flash fail program block=N, flash ok,\n"
                 "            export nvs FILE, card insert [IMAGE], card remove,\n"
                 "            card wp on|off, boot-select auto|temp|prefer|fallback,\n"
                 "            uart0|uart1 break, uart0|uart1 dcd|cts|dsr on|off,\n"
                 "            uart0|uart1 ri, uart0|uart1 lines, uart0|uart1 peer-speed N,\n"
                 "            module insert BAY TYPE SERIAL [REVISION], module pull BAY,\n"
                 "            bay psu1|psu2 insert type=N [serial=S] [fans=ok|bad] [temp=ok|bad]\n"
                 "              [volt=ok|bad] | remove,\n"
                 "            bay psu1|psu2 set [fans=ok|bad] [temp=ok|bad] [volt=ok|bad],\n"
                 "            bay vub-left|vub-right insert type=N [serial=S] [ready-after=Nms]\n"
                 "              | remove,\n"
                 "            pprom main|psu1|psu2 ..., i2c nack dev=NAME count=N,\n"
                 "            i2c busy on|off, pld read ADDR, trace resets,\n"
                 "            sensor set NAME VALUE, sensor show, fan set NAME RPM,\n"
                 "            rtc battery fail|ok, pci error MASK\n"
                 "  DIR defaults to %s\n",
                 BOARD_VARIABLE);
}

bool OptionsParse(int argc, char **argv, boardctlOptionsT *options)
{
    int at = 1;
    if (at + 1 < argc && std::strcmp(argv[at], "--board") == 0) {
        options->board = argv[at + 1];
        at += 2;
    } else if (const char *board = std::getenv(BOARD_VARIABLE)) {
        options->board = board;
    }
    if (options->board.empty() || at >= argc)
        return false;
    std::vector<std::string> words(argv + at, argv + argc);
    // A file named on the command line is found from where boardctl runs.
    const bool namesFile =
        words.size() == 3 && (words[0] == "export" || (words[0] == "card" && words[1] == "insert"));
    if (namesFile) {
        std::error_code error;
        words[2] = std::filesystem::absolute(words[2], error).string();
        if (error)
            return false;
    }
    // The launcher judges the words; they go as one line.
    for (size_t index = 0; index < words.size(); ++index)
        options->line += (index == 0 ? "" : " ") + words[index];
    return options->line.size() <= VORNAK_CONTROL_LINE_MAX &&
           options->line.find('\n') == std::string::npos;
}

int Connect(const std::string &board)
{
    const std::string path = board + "/" + VORNAK_CONTROL_SOCKET_NAME;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "boardctl: %s: path too long for a socket\n", path.c_str());
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        timeval timeout{REPLY_TIMEOUT_S, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        return fd;
    }
    std::fprintf(stderr, "boardctl: %s: no launcher serves this board (%s)\n", path.c_str(),
                 std::strerror(errno));
    if (fd >= 0)
        close(fd);
    return -1;
}

// The reply line without its newline; empty when none came in time.
std::string ReplyRead(int fd)
{
    std::string reply;
    char chunk[512];
    while (reply.size() < REPLY_MAX && reply.find('\n') == std::string::npos) {
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        reply.append(chunk, static_cast<size_t>(got));
    }
    return reply.substr(0, reply.find('\n'));
}

}  // namespace

int main(int argc, char **argv)
{
    boardctlOptionsT options;
    if (!OptionsParse(argc, argv, &options)) {
        Usage();
        return EXIT_FAILURE;
    }
    const int fd = Connect(options.board);
    if (fd < 0)
        return EXIT_FAILURE;
    const std::string request = options.line + "\n";
    const bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                      static_cast<ssize_t>(request.size());
    const std::string reply = sent ? ReplyRead(fd) : std::string();
    close(fd);
    if (reply.empty()) {
        std::fprintf(stderr, "boardctl: no reply from the launcher\n");
        return EXIT_FAILURE;
    }
    std::printf("%s\n", reply.c_str());
    return reply.rfind(ERROR_REPLY, 0) == 0 ? EXIT_FAILURE : EXIT_SUCCESS;
}
