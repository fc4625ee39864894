// The control socket: accepting a connection, checking who is on the other
// side, reading one bounded command line and parsing it.
#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "board_page.h"
#include "vornak_control.h"

namespace {

constexpr int CONTROL_BACKLOG = 8;
constexpr mode_t CONTROL_MODE = 0600;
// A client that connected but sends no whole line is not waited for longer.
constexpr time_t CONTROL_LINE_TIMEOUT_S = 1;
constexpr char BOOT_KEY_FIRST = '!';
constexpr char BOOT_KEY_LAST = '~';

constexpr char ERROR_PERMISSION[] = "permission denied";
constexpr char ERROR_NO_LINE[] = "no command line";
constexpr char ERROR_TOO_LONG[] = "command line too long";
constexpr char ERROR_UNKNOWN[] = "unknown command";
constexpr char ERROR_ARGUMENT[] = "unexpected argument";
constexpr char ERROR_BOOT_KEY[] = "bootkey takes one printable character";
constexpr char ERROR_FLASH[] = "flash takes: fail erase block=N, fail program block=N, ok";
constexpr char ERROR_BLOCK[] = "block must be a number from 0 to 255";
constexpr char ERROR_EXPORT[] = "export takes: nvs FILE (an absolute path)";
constexpr char ERROR_CARD[] = "card takes: insert [IMAGE] (an absolute path), remove, wp on|off";
constexpr char ERROR_BOOT_SELECT[] = "boot-select takes: auto, temp, prefer, fallback";
constexpr char BLOCK_PREFIX[] = "block=";
// Indexed by vornakBootSelectT.
constexpr const char *BOOT_SELECT_NAMES[] = {"auto", "temp", "prefer", "fallback"};
constexpr size_t BLOCK_DIGITS_MAX = 3;

struct commandNameT {
    const char *name;
    vornakCommandKindT kind;
};

constexpr commandNameT commandNames_f[] = {
    {"status", vornakCommandKindT::Status},
    {"reset", vornakCommandKindT::Reset},
    {"power-cycle", vornakCommandKindT::PowerCycle},
    {"power-off", vornakCommandKindT::PowerOff},
    {"bootkey", vornakCommandKindT::BootKey},
    {"flash", vornakCommandKindT::FlashFail},
    {"export", vornakCommandKindT::ExportNvs},
    {"card", vornakCommandKindT::CardInsert},
    {"boot-select", vornakCommandKindT::BootSelect},
    // The serial ports' kind is settled by their argument.
    {"uart0", vornakCommandKindT::SerialBreak},
    {"uart1", vornakCommandKindT::SerialBreak},
    // So are the module bays'.
    {"module", vornakCommandKindT::ModuleInsert},
    // The board hardware's commands are served from their argument.
    {"bay", vornakCommandKindT::Hardware},
    {"pprom", vornakCommandKindT::Hardware},
    {"i2c", vornakCommandKindT::Hardware},
    {"pld", vornakCommandKindT::Hardware},
    {"trace", vornakCommandKindT::Hardware},
    {"sensor", vornakCommandKindT::Hardware},
    {"fan", vornakCommandKindT::Hardware},
    {"rtc", vornakCommandKindT::Hardware},
    {"pci", vornakCommandKindT::Hardware},
    {"led", vornakCommandKindT::Hardware},
    {"xcvr", vornakCommandKindT::Hardware},
};

bool AddressMake(const std::string &directory, sockaddr_un *address, std::string *error)
{
    const std::string path = directory + "/" + VORNAK_CONTROL_SOCKET_NAME;
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) {
        *error = path + ": path too long for a socket";
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SameUser(int peer)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

// Reads up to the first newline (or the end of what the client sends). An
// error text when there is no such line within the limits, else nullptr.
const char *LineRead(int peer, std::string *line)
{
    char byte = 0;
    for (;;) {
        const ssize_t got = recv(peer, &byte, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ERROR_NO_LINE;
        if (got == 0 || byte == '\n')
            break;
        if (line->size() >= VORNAK_CONTROL_LINE_MAX)
            return ERROR_TOO_LONG;
        line->push_back(byte);
    }
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return line->empty() ? ERROR_NO_LINE : nullptr;
}

// The first word of text and what follows the space after it (rest may
// be text itself).
std::string WordTake(const std::string &text, std::string *rest)
{
    const size_t space = text.find(' ');
    std::string word = text.substr(0, space);
    *rest = space == std::string::npos ? "" : text.substr(space + 1);
    return word;
}

const char *BootKeyParse(const std::string &argument, vornakCommandT *command)
{
    if (argument.size() != 1 || argument[0] < BOOT_KEY_FIRST || argument[0] > BOOT_KEY_LAST)
        return ERROR_BOOT_KEY;
    command->key = static_cast<uint8_t>(argument[0]);
    return nullptr;
}

// "fail erase block=N", "fail program block=N" or "ok".
const char *FlashParse(const std::string &argument, vornakCommandT *command)
{
    if (argument == "ok") {
        command->kind = vornakCommandKindT::FlashOk;
        return nullptr;
    }
    std::string rest;
    if (WordTake(argument, &rest) != "fail")
        return ERROR_FLASH;
    const std::string operation = WordTake(rest, &rest);
    if ((operation != "erase" && operation != "program") || rest.rfind(BLOCK_PREFIX, 0) != 0)
        return ERROR_FLASH;
    const std::string digits = rest.substr(std::strlen(BLOCK_PREFIX));
    if (digits.empty() || digits.size() > BLOCK_DIGITS_MAX ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(digits) >= BOARD_PAGE_FLASH_BLOCKS)
        return ERROR_BLOCK;
    command->erase = operation == "erase";
    command->block = static_cast<uint32_t>(std::stoul(digits));
    return nullptr;
}

const char *ExportParse(const std::string &argument, vornakCommandT *command)
{
    std::string path;
    if (WordTake(argument, &path) != "nvs" || path.empty() || path[0] != '/')
        return ERROR_EXPORT;
    command->path = path;
    return nullptr;
}

// "insert [IMAGE]", "remove", "wp on" or "wp off".
const char *CardParse(const std::string &argument, vornakCommandT *command)
{
    std::string rest;
    const std::string action = WordTake(argument, &rest);
    if (action == "insert" && (rest.empty() || rest[0] == '/')) {
        command->path = rest;
        return nullptr;
    }
    if (action == "remove" && rest.empty()) {
        command->kind = vornakCommandKindT::CardRemove;
        return nullptr;
    }
    if (action == "wp" && (rest == "on" || rest == "off")) {
        command->kind = vornakCommandKindT::CardWriteProtect;
        command->writeProtect = rest == "on";
        return nullptr;
    }
    return ERROR_CARD;
}

const char *BootSelectParse(const std::string &argument, vornakCommandT *command)
{
    for (uint8_t choice = 0; choice < std::size(BOOT_SELECT_NAMES); ++choice) {
        if (argument == BOOT_SELECT_NAMES[choice]) {
            command->bootSelect = choice;
            return nullptr;
        }
    }
    return ERROR_BOOT_SELECT;
}

const char *CommandParse(const std::string &line, vornakCommandT *command)
{
    std::string argument;
    const std::string word = WordTake(line, &argument);
    for (const commandNameT &entry : commandNames_f) {
        if (word != entry.name)
            continue;
        command->kind = entry.kind;
        switch (entry.kind) {
        case vornakCommandKindT::BootKey:
            return BootKeyParse(argument, command);
        case vornakCommandKindT::FlashFail:
            return FlashParse(argument, command);
        case vornakCommandKindT::ExportNvs:
            return ExportParse(argument, command);
        case vornakCommandKindT::CardInsert:
            return CardParse(argument, command);
        case vornakCommandKindT::BootSelect:
            return BootSelectParse(argument, command);
        case vornakCommandKindT::SerialBreak:
            return VornakControlSerialParse(word == "uart0" ? 0 : 1, argument, command);
        case vornakCommandKindT::ModuleInsert:
            return VornakControlModuleParse(argument, command);
        case vornakCommandKindT::Hardware:
            command->word = word;
            command->argument = argument;
            return nullptr;
        default:
            return argument.empty() ? nullptr : ERROR_ARGUMENT;
        }
    }
    return ERROR_UNKNOWN;
}

}  // namespace

int VornakControlListen(const std::string &directory, std::string *error)
{
    sockaddr_un address{};
    if (!AddressMake(directory, &address, error))
        return -1;
    if (BoardLauncherAnswers(directory)) {
        *error = std::string(address.sun_path) + ": another launcher serves this board";
        return -1;
    }
    // Only a socket a launcher left behind is replaced; any other file there
    // is the user's.
    struct stat existing{};
    if (lstat(address.sun_path, &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            *error = std::string(address.sun_path) + ": exists and is not a socket";
            return -1;
        }
        unlink(address.sun_path);
    }
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The mask keeps the socket file private from the moment it exists.
    const mode_t mask = umask(~CONTROL_MODE & 0777);
    const bool bound = listener >= 0 && bind(listener, reinterpret_cast<sockaddr *>(&address),
                                             sizeof address) == 0;
    umask(mask);
    if (!bound || listen(listener, CONTROL_BACKLOG) != 0) {
        *error = std::string(address.sun_path) + ": " + std::strerror(errno);
        if (listener >= 0)
            close(listener);
        return -1;
    }
    return listener;
}

void VornakControlClose(int listener, const std::string &directory)
{
    if (listener < 0)
        return;
    close(listener);
    sockaddr_un address{};
    std::string ignored;
    if (AddressMake(directory, &address, &ignored))
        unlink(address.sun_path);
}

bool VornakControlAccept(int listener, int *peer, vornakCommandT *command)
{
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return false;
    timeval timeout{CONTROL_LINE_TIMEOUT_S, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::string line;
    const char *refusal = SameUser(connection) ? LineRead(connection, &line) : ERROR_PERMISSION;
    if (refusal == nullptr)
        refusal = CommandParse(line, command);
    if (refusal != nullptr) {
        VornakControlReply(connection, VornakControlError(refusal));
        return false;
    }
    *peer = connection;
    return true;
}

void VornakControlReply(int peer, const std::string &json)
{
    const std::string line = json + "\n";
    send(peer, line.data(), line.size(), MSG_NOSIGNAL);
    close(peer);
}
