// The control socket: accepting a connection, checking who is on the other
// side, reading one bounded command line and parsing it.
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// True when a launcher answers on the socket file already.
bool Served(const sockaddr_un &address)
{
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool served =
        connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(probe);
    return served;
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

const char *CommandParse(const std::string &line, vornakCommandT *command)
{
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    for (const commandNameT &entry : commandNames_f) {
        if (word != entry.name)
            continue;
        command->kind = entry.kind;
        if (entry.kind != vornakCommandKindT::BootKey)
            return argument.empty() ? nullptr : ERROR_ARGUMENT;
        if (argument.size() != 1 || argument[0] < BOOT_KEY_FIRST || argument[0] > BOOT_KEY_LAST)
            return ERROR_BOOT_KEY;
        command->key = static_cast<uint8_t>(argument[0]);
        return nullptr;
    }
    return ERROR_UNKNOWN;
}

}  // namespace

int VornakControlListen(const std::string &directory, std::string *error)
{
    sockaddr_un address{};
    if (!AddressMake(directory, &address, error))
        return -1;
    if (Served(address)) {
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
