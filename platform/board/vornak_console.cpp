// Serial port 0 of the unit: a pty the launcher keeps across kernel
// restarts. The kernel and its children have its slave as standard input,
// output and error; the launcher copies the launcher's standard input to the
// master and what the unit writes to the launcher's standard output. The
// launcher's own terminal stays its own, so job control never stops the
// unit. Every key reaches the unit (Ctrl-C and Ctrl-A too); the launcher's
// own power-off is its escape key then x (or q): Control-] unless --escape
// names another, a key the unit's line editor takes as ordinary data.
//
// The relay plays the unit's terminal and paces itself: what the pty cannot
// take now is held, and the launcher's input is not read again until the
// pty has taken it, so a paste of any size arrives whole.
//
// Everything the unit writes is also appended to "console.log" in the board
// directory, a line at a time: the echo of a typed line goes there with the
// values of its secret parameters (password=, key=, secret=) masked, as the
// unit's own command log has them. The log is bounded: once it would pass
// VORNAK_LOG_MAX bytes it becomes "console.log.1" (replacing the one before)
// and a fresh log starts.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "utlsecret.h"
#include "vornak.h"

namespace {

constexpr size_t VORNAK_RELAY_CHUNK = 4096;
constexpr size_t VORNAK_LOG_MAX = 1 << 20;
constexpr char VORNAK_LOG_NAME[] = "console.log";
constexpr char VORNAK_LOG_PREVIOUS_SUFFIX[] = ".1";
constexpr mode_t VORNAK_LOG_MODE = 0600;
// Output held for the log until its line ends; past this many bytes without
// a line end (a screen, not a typed line) it goes to the log as it is.
constexpr size_t VORNAK_LOG_LINE_MAX = 4096;
// How the unit's line editor echoes a rubbed-out character.
constexpr std::string_view VORNAK_RUB_OUT = "\b \b";

void Close(int *fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

// Writes everything, retrying short writes; false when the descriptor fails.
bool WriteAll(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool LogFileOpen(vornakConsoleT *console)
{
    console->log = open(console->logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                        VORNAK_LOG_MODE);
    struct stat status{};
    if (console->log < 0 || fstat(console->log, &status) != 0) {
        Close(&console->log);
        return false;
    }
    console->logSize = static_cast<size_t>(status.st_size);
    return true;
}

// Appends to the log, starting a fresh one first when this would pass the
// bound. A log that fails is given up; the relay goes on without it.
void LogWrite(vornakConsoleT *console, const char *bytes, size_t length)
{
    if (console->log < 0)
        return;
    if (console->logSize + length > VORNAK_LOG_MAX) {
        Close(&console->log);
        const std::string previous = console->logPath + VORNAK_LOG_PREVIOUS_SUFFIX;
        if (std::rename(console->logPath.c_str(), previous.c_str()) != 0 || !LogFileOpen(console))
            return;
    }
    if (WriteAll(console->log, bytes, length))
        console->logSize += length;
    else
        Close(&console->log);
}

// The line as the terminal shows it once the rub-outs of its echo are done.
std::string RubOutsApplied(std::string_view line)
{
    std::string shown;
    for (size_t at = 0; at < line.size();) {
        if (line.substr(at, VORNAK_RUB_OUT.size()) == VORNAK_RUB_OUT && !shown.empty() &&
            shown.back() != '\r' && shown.back() != '\n') {
            shown.pop_back();
            at += VORNAK_RUB_OUT.size();
            continue;
        }
        shown.push_back(line[at++]);
    }
    return shown;
}

bool LineBreak(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

// The line with the values of its secret parameters masked, each stretch
// between line breaks on its own (the masking ends at a line break).
std::string SecretsMasked(const std::string &line)
{
    std::string masked;
    std::string piece;
    std::vector<char> out;
    for (size_t at = 0; at <= line.size(); ++at) {
        if (at < line.size() && !LineBreak(line[at])) {
            piece.push_back(line[at]);
            continue;
        }
        // A masked value is never more than the mask longer than its value.
        out.resize((piece.size() + 1) * sizeof UTL_SECRET_MASK);
        masked.append(out.data(), utlSecretMask(piece.c_str(), out.data(), out.size(), false));
        if (at < line.size())
            masked.push_back(line[at]);
        piece.clear();
    }
    return masked;
}

// One line of output to the log: as the unit wrote it, unless it holds a
// secret, which goes as the terminal shows it with the secret masked.
void LogLine(vornakConsoleT *console, const std::string &line)
{
    const std::string shown = RubOutsApplied(line);
    const std::string masked = SecretsMasked(shown);
    if (masked == shown)
        LogWrite(console, line.data(), line.size());
    else
        LogWrite(console, masked.data(), masked.size());
}

// Holds output until its line ends, then logs the line.
void LogAppend(vornakConsoleT *console, const char *bytes, size_t length)
{
    std::string &held = console->logLine;
    held.append(bytes, length);
    size_t start = 0;
    for (size_t end; (end = held.find('\n', start)) != std::string::npos; start = end + 1)
        LogLine(console, held.substr(start, end + 1 - start));
    held.erase(0, start);
    if (held.size() > VORNAK_LOG_LINE_MAX) {
        LogLine(console, held);
        held.clear();
    }
}

}  // namespace

bool VornakConsoleLogOpen(vornakConsoleT *console, const std::string &directory)
{
    console->logPath = directory + "/" + VORNAK_LOG_NAME;
    return LogFileOpen(console);
}

bool VornakConsoleOpen(vornakConsoleT *console)
{
    console->master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (console->master < 0 || grantpt(console->master) != 0 || unlockpt(console->master) != 0) {
        VornakConsoleClose(console);
        return false;
    }
    const char *slave = ptsname(console->master);
    // The launcher holds the slave too, so the master never sees a hang-up
    // while the kernel restarts.
    console->slave = slave == nullptr ? -1 : open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (console->slave < 0) {
        VornakConsoleClose(console);
        return false;
    }
    // A serial line carries the bytes as they are.
    termios line{};
    if (tcgetattr(console->slave, &line) == 0) {
        cfmakeraw(&line);
        tcsetattr(console->slave, TCSANOW, &line);
    }
    fcntl(console->master, F_SETFL, fcntl(console->master, F_GETFL) | O_NONBLOCK);
    console->inputOpen = true;
    return true;
}

void VornakConsoleClose(vornakConsoleT *console)
{
    if (!console->logLine.empty())
        LogLine(console, console->logLine);
    console->logLine.clear();
    Close(&console->master);
    Close(&console->slave);
    Close(&console->log);
}

bool VornakConsoleAttach(const vornakConsoleT &console)
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (dup2(console.slave, fd) != fd)
            return false;
    return true;
}

namespace {

// The keys that, after the escape, power the unit off.
constexpr char CONSOLE_ESCAPE_POWER_OFF = 'x';
constexpr char CONSOLE_ESCAPE_QUIT = 'q';
// Caret notation: '^' and the character 64 above the control key.
constexpr char CARET = '^';
constexpr char CARET_OFFSET = 0x40;
constexpr char CONTROL_LAST = 0x1F;

// Writes what the pty takes now and holds the rest; false when the master
// failed.
bool InputPass(vornakConsoleT *console, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(console->master, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN)
            break;
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    console->inputHeld.append(bytes, length);
    return true;
}

}  // namespace

vornakConsoleInputT VornakConsoleKeys(vornakConsoleT *console, const char *bytes, size_t count,
                                      std::string *keys)
{
    for (size_t index = 0; index < count; ++index) {
        const char key = bytes[index];
        if (!console->escapeSeen) {
            if (key == console->escape)
                console->escapeSeen = true;
            else
                keys->push_back(key);
            continue;
        }
        console->escapeSeen = false;
        if (key == CONSOLE_ESCAPE_POWER_OFF || key == CONSOLE_ESCAPE_QUIT)
            return vornakConsoleInputT::PowerOff;
        keys->push_back(console->escape);
        if (key != console->escape)
            keys->push_back(key);
    }
    return vornakConsoleInputT::Continue;
}

bool VornakEscapeParse(const std::string &text, char *key)
{
    if (text.size() != 2 || text[0] != CARET)
        return false;
    const char named = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
    if (named < CARET_OFFSET || named > CARET_OFFSET + CONTROL_LAST)
        return false;
    *key = static_cast<char>(named - CARET_OFFSET);
    return true;
}

std::string VornakEscapeName(char key)
{
    return std::string("Control-") + static_cast<char>(key + CARET_OFFSET);
}

vornakConsoleInputT VornakConsoleInput(vornakConsoleT *console)
{
    char bytes[VORNAK_RELAY_CHUNK];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return vornakConsoleInputT::Continue;
    if (got <= 0) {
        console->inputOpen = false;
        return vornakConsoleInputT::Continue;
    }
    // At most one escape key more than read.
    std::string keys;
    keys.reserve(static_cast<size_t>(got) + 1);
    if (VornakConsoleKeys(console, bytes, static_cast<size_t>(got), &keys) ==
        vornakConsoleInputT::PowerOff)
        return vornakConsoleInputT::PowerOff;
    if (!InputPass(console, keys.data(), keys.size()))
        console->inputOpen = false;
    return vornakConsoleInputT::Continue;
}

void VornakConsoleInputFlush(vornakConsoleT *console)
{
    std::string held;
    held.swap(console->inputHeld);
    if (!InputPass(console, held.data(), held.size())) {
        console->inputHeld.clear();
        console->inputOpen = false;
    }
}

bool VornakConsoleInputHeld(const vornakConsoleT &console)
{
    return !console.inputHeld.empty();
}

namespace {

// The line the kernel prints once the whole unit has started.
constexpr std::string_view STARTUP_COMPLETE = "system: start-up complete";

void StartupWatch(vornakConsoleT *console, const char *bytes, size_t count)
{
    if (console->startupSeen)
        return;
    std::string &tail = console->startupTail;
    tail.append(bytes, count);
    if (tail.find(STARTUP_COMPLETE) != std::string::npos) {
        console->startupSeen = true;
        tail.clear();
    } else if (tail.size() >= STARTUP_COMPLETE.size()) {
        tail.erase(0, tail.size() - (STARTUP_COMPLETE.size() - 1));
    }
}

}  // namespace

void VornakConsoleOutput(vornakConsoleT *console)
{
    char bytes[VORNAK_RELAY_CHUNK];
    for (;;) {
        const ssize_t got = read(console->master, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        WriteAll(STDOUT_FILENO, bytes, static_cast<size_t>(got));
        LogAppend(console, bytes, static_cast<size_t>(got));
        StartupWatch(console, bytes, static_cast<size_t>(got));
    }
}
