// The control socket: accepting a connection, checking who is on the other
// side, reading one bounded command line and parsing it.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "board_page.h"
#include "vornak_control.h"

namespace {

constexpr int CONTROL_BACKLOG = 32;
constexpr mode_t CONTROL_MODE = 0600;
// A client that connected but sends no whole line within this time from its
// connection is answered with an error.
constexpr uint64_t CONTROL_LINE_TIME_NS = 1000 * 1000 * 1000;
// What one read of a client takes at most.
constexpr size_t CONTROL_READ_CHUNK = 4096;
// How long a reply may wait for room in the socket (a reply is far smaller
// than the socket's buffer, so it normally goes at once).
constexpr int CONTROL_REPLY_LIMIT_MS = 1000;
constexpr char BOOT_KEY_FIRST = '!';
constexpr char BOOT_KEY_LAST = '~';

constexpr char ERROR_PERMISSION[] = "permission denied";
constexpr char ERROR_BUSY[] = "too many clients";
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
    {"memory", vornakCommandKindT::Hardware},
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

// The launcher's own user, or root.
bool PeerTrusted(int peer)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           (credentials.uid == getuid() || credentials.uid == 0);
}

// Takes the bytes up to the first newline into the client's line, dropping
// those past the limit; true once the newline came.
bool LineTake(vornakControlClientT *client, const char *bytes, size_t count)
{
    for (size_t at = 0; at < count; ++at) {
        if (bytes[at] == '\n')
            return true;
        if (client->line.size() >= VORNAK_CONTROL_LINE_MAX)
            client->tooLong = true;
        else
            client->line.push_back(bytes[at]);
    }
    return false;
}

// The line as it ends (newline, the client's end of sending, or its time):
// an error text when there is no command in it, else nullptr.
const char *LineJudge(vornakControlClientT *client)
{
    if (client->tooLong)
        return ERROR_TOO_LONG;
    if (!client->line.empty() && client->line.back() == '\r')
        client->line.pop_back();
    return client->line.empty() ? ERROR_NO_LINE : nullptr;
}

// Reads and drops what the client still has queued, so closing the
// connection does not reset it before it has read the answer.
void InputDrain(int peer)
{
    char bytes[CONTROL_READ_CHUNK];
    while (recv(peer, bytes, sizeof bytes, MSG_DONTWAIT) > 0) {
    }
}

// Answers the client with the error and closes it.
void ClientRefuse(vornakControlClientT *client, const char *refusal)
{
    InputDrain(client->fd.Get());
    VornakControlReply(client->fd.Release(), VornakControlError(refusal));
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

vornakControlAcceptT VornakControlAccept(int listener, uint64_t nowNs,
                                         vornakControlClientT *client)
{
    osFdT connection(accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection.Valid())
        return errno == ECONNABORTED || errno == EINTR ? vornakControlAcceptT::Refused
                                                       : vornakControlAcceptT::None;
    // A stranger is turned away before anything of his is read.
    if (!PeerTrusted(connection.Get())) {
        VornakControlReply(connection.Release(), VornakControlError(ERROR_PERMISSION));
        return vornakControlAcceptT::Refused;
    }
    *client = vornakControlClientT{};
    client->fd = std::move(connection);
    client->deadlineNs = nowNs + CONTROL_LINE_TIME_NS;
    return vornakControlAcceptT::Taken;
}

vornakControlReadT VornakControlRead(vornakControlClientT *client, vornakCommandT *command)
{
    char bytes[CONTROL_READ_CHUNK];
    for (;;) {
        const ssize_t got = recv(client->fd.Get(), bytes, sizeof bytes, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return vornakControlReadT::Waiting;
        if (got > 0 && !LineTake(client, bytes, static_cast<size_t>(got)))
            continue;
        // The newline, the end of the client's sending, or a failed read.
        const char *refusal = got < 0 ? ERROR_NO_LINE : LineJudge(client);
        if (refusal == nullptr)
            refusal = CommandParse(client->line, command);
        if (refusal != nullptr) {
            ClientRefuse(client, refusal);
            return vornakControlReadT::Refused;
        }
        return vornakControlReadT::Command;
    }
}

void VornakControlExpire(vornakControlClientT *client)
{
    ClientRefuse(client, client->tooLong ? ERROR_TOO_LONG : ERROR_NO_LINE);
}

void VornakControlBusy(vornakControlClientT *client)
{
    ClientRefuse(client, ERROR_BUSY);
}

void VornakControlReply(int peer, const std::string &json)
{
    const std::string line = json + "\n";
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(CONTROL_REPLY_LIMIT_MS);
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t sent =
            send(peer, line.data() + done, line.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd room{peer, POLLOUT, 0};
        if ((sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || left.count() <= 0 ||
            poll(&room, 1, static_cast<int>(left.count())) != 1)
            break;
    }
    // The client reads the line to its end and then sees the connection's end.
    shutdown(peer, SHUT_WR);
    InputDrain(peer);
    close(peer);
}
