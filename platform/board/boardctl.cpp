// boardctl: sends one command to the control socket of a unit's board and
// prints the launcher's JSON reply.
//
//   boardctl [--board DIR] COMMAND [ARGUMENT ...]
//
// DIR defaults to QUILLON_BOARD_DIR. The file of `export nvs FILE` is made
// absolute here, since the launcher writes it from its own directory; a
// word with blanks (a module's vendor name) goes in double quotes. Exit
// status 0 when the launcher carried the command out, 1 when it answered
// an error or could not be reached.
//
//   boardctl [--board DIR] wait led.NAME=on|off|COLOUR DURATION
//
// is boardctl's own: it asks the launcher for the LEDs (`led list`) until
// the LED has an element lit (on), none (off) or its element of that colour
// lit, for at most DURATION ("500ms", "2s"); it prints the LED as it found
// it and exits 0, or prints an error with the LED's last state and exits 1.
// A name or colour the board's LEDs lack is refused before asking.
//
//   boardctl [--board DIR] switch COMMAND [ARGUMENT ...]
//
// sends the command to the switch-chip model's control socket instead
// (switchkit.sock, served by the process that hosts the model).
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "board_page_led.h"
#include "switchkit_control.h"
#include "vornak_control.h"

namespace {

constexpr char BOARD_VARIABLE[] = "QUILLON_BOARD_DIR";
constexpr char ERROR_REPLY[] = "{\"error\"";
// A reset or power cycle replies once the unit is stopped and started again.
constexpr time_t REPLY_TIMEOUT_S = 30;
constexpr size_t REPLY_CHUNK = 64 * 1024;

constexpr char WAIT_WORD[] = "wait";
constexpr char SWITCH_WORD[] = "switch";
constexpr char WAIT_LED_PREFIX[] = "led.";
constexpr char LED_LIST[] = "led list";
constexpr char LED_ON[] = "on";
constexpr char LED_OFF[] = "off";
constexpr auto WAIT_POLL = std::chrono::milliseconds(10);
constexpr uint32_t WAIT_MAX_MS = 3600000;
constexpr size_t WAIT_DIGITS_MAX = 7;

struct boardctlOptionsT {
    std::string board;
    std::vector<std::string> words;
    std::string line;
};

// The LED a wait looks at, and what it waits for.
struct waitT {
    uint32_t led = 0;       // its number in BOARD_LEDS
    std::string condition;  // LED_ON, LED_OFF or one of its colours
    std::chrono::milliseconds limit{0};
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
                 "            uart1 loopback on|off,\n"
                 "            module insert BAY TYPE SERIAL [REVISION], module pull BAY,\n"
                 "            bay psu1|psu2 insert type=N [serial=S] [fans=ok|bad] [temp=ok|bad]\n"
                 "              [volt=ok|bad] | remove,\n"
                 "            bay psu1|psu2 set [fans=ok|bad] [temp=ok|bad] [volt=ok|bad],\n"
                 "            bay vub-left|vub-right insert type=N [serial=S] [ready-after=Nms]\n"
                 "              | remove,\n"
                 "            pprom main|psu1|psu2 ..., i2c nack dev=NAME count=N,\n"
                 "            i2c busy on|off, pld read ADDR, trace resets,\n"
                 "            sensor set NAME VALUE, sensor show, fan set NAME RPM,\n"
                 "            rtc battery fail|ok, pci error MASK, pci bar 0|1 once|always|off,\n"
                 "            memory error BYTE,\n"
                 "            led list, led history [NAME],\n"
                 "            wait led.NAME=on|off|COLOUR DURATION (500ms, 2s),\n"
                 "            xcvr list, xcvr N insert sfp [vendor=TEXT] [part=TEXT]\n"
                 "              [media=copper|sx|lx] [vendor-bytes=HH,...] [phy=silent|answer],\n"
                 "            xcvr N insert xfp [vendor=TEXT] [part=TEXT], xcvr N remove,\n"
                 "            xcvr N txfault|los on|off, xcvr N phy silent|answer,\n"
                 "            xcvr N link up [speed=10|100|1000 duplex=full|half],\n"
                 "            xcvr N link down, xcvr N show,\n"
                 "            switch attach D.P none|tap:NAME|if:NAME, switch detach D.P,\n"
                 "            switch carrier D.P up|down, switch fault call NAME STATUS,\n"
                 "            switch fault withhold DEVICE COUNT, switch fault clear,\n"
                 "            switch show, switch calls NAME, switch fdb,\n"
                 "            switch vlan VID D.P[,D.P...]|none, switch vlans,\n"
                 "            switch counters, switch leds\n"
                 "  DIR defaults to %s\n",
                 BOARD_VARIABLE);
}

// A word with blanks as the launcher reads it: its value (after "key=")
// or the whole word in double quotes. A word that has quotes already is
// taken as the user quoted it.
std::string Quoted(const std::string &word)
{
    if (word.find(' ') == std::string::npos || word.find('"') != std::string::npos)
        return word;
    const size_t equals = word.find('=');
    const size_t start = equals == std::string::npos ? 0 : equals + 1;
    return word.substr(0, start) + "\"" + word.substr(start) + "\"";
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
        options->line += (index == 0 ? "" : " ") + Quoted(words[index]);
    options->words = words;
    const size_t lineMax = words[0] == SWITCH_WORD
                               ? std::strlen(SWITCH_WORD) + 1 + SWITCHKIT_CONTROL_LINE_MAX
                               : VORNAK_CONTROL_LINE_MAX;
    return options->line.size() <= lineMax && options->line.find('\n') == std::string::npos &&
           (words[0] != SWITCH_WORD || words.size() > 1);
}

// The socket of the launcher or, for `switch`, of the switch-chip model.
struct serverT {
    const char *socketName;
    const char *who;
};
constexpr serverT LAUNCHER = {VORNAK_CONTROL_SOCKET_NAME, "the launcher"};
constexpr serverT SWITCH_MODEL = {SWITCHKIT_CONTROL_SOCKET_NAME, "the switch model"};

int Connect(const std::string &board, const serverT &server)
{
    const std::string path = board + "/" + server.socketName;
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
    std::fprintf(stderr, "boardctl: %s: %s does not serve this board (%s)\n", path.c_str(),
                 server.who, std::strerror(errno));
    if (fd >= 0)
        close(fd);
    return -1;
}

// The reply line without its newline, however long (a whole forwarding
// table); empty when no whole line came in time, so that a reply cut short
// is never printed as if it were all.
std::string ReplyRead(int fd)
{
    std::string reply;
    std::vector<char> chunk(REPLY_CHUNK);
    size_t searched = 0;
    for (;;) {
        const size_t end = reply.find('\n', searched);
        if (end != std::string::npos)
            return reply.substr(0, end);
        searched = reply.size();
        const ssize_t got = recv(fd, chunk.data(), chunk.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return "";
        reply.append(chunk.data(), static_cast<size_t>(got));
    }
}

// Sends the line and reads the server's reply into *reply; false, said
// on standard error, when the server cannot be reached or does not
// answer.
bool Exchange(const std::string &board, const std::string &line, std::string *reply,
              const serverT &server = LAUNCHER)
{
    const int fd = Connect(board, server);
    if (fd < 0)
        return false;
    const std::string request = line + "\n";
    const bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                      static_cast<ssize_t>(request.size());
    *reply = sent ? ReplyRead(fd) : std::string();
    close(fd);
    if (reply->empty()) {
        std::fprintf(stderr, "boardctl: no reply from %s\n", server.who);
        return false;
    }
    return true;
}

// Whether the LED has an element of the condition's colour, or the
// condition is on or off.
bool ConditionKnown(const boardLedT &led, const std::string &condition)
{
    bool known = condition == LED_ON || condition == LED_OFF;
    for (uint32_t element = 0; element < led.elements; ++element)
        known = known || condition == led.element[element].colour;
    return known;
}

// "led.NAME=CONDITION" and "Nms" or "Ns"; false for anything else, with
// the reason in *refused when the board has no LED of that name or the LED
// no element of that colour.
bool WaitParse(const std::vector<std::string> &words, waitT *wait, std::string *refused)
{
    if (words.size() != 3 || words[1].rfind(WAIT_LED_PREFIX, 0) != 0)
        return false;
    const size_t equals = words[1].find('=');
    if (equals == std::string::npos)
        return false;
    const size_t start = std::strlen(WAIT_LED_PREFIX);
    const std::string name = words[1].substr(start, equals - start);
    wait->condition = words[1].substr(equals + 1);
    const std::string &duration = words[2];
    const size_t digits = duration.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || digits > WAIT_DIGITS_MAX ||
        name.empty() || wait->condition.empty())
        return false;
    const std::string unit = duration.substr(digits);
    const unsigned long number = std::stoul(duration.substr(0, digits));
    const unsigned long milliseconds = unit == "ms" ? number : unit == "s" ? number * 1000 : 0;
    if (milliseconds == 0 || milliseconds > WAIT_MAX_MS)
        return false;
    wait->limit = std::chrono::milliseconds(milliseconds);
    wait->led = BoardLedFind(name.c_str());
    if (wait->led >= BOARD_LED_COUNT)
        *refused = "no LED of that name: " + name;
    else if (!ConditionKnown(BOARD_LEDS[wait->led], wait->condition))
        *refused = words[1].substr(0, equals) + " takes on, off or one of its colours";
    return refused->empty();
}

// The LED's object in a `led list` reply, "" when the reply has none of
// that name.
std::string LedFind(const std::string &reply, const char *name)
{
    const size_t start = reply.find("{\"name\":\"" + std::string(name) + "\",");
    const size_t end = reply.find("]}", start);
    if (start == std::string::npos || end == std::string::npos)
        return "";
    return reply.substr(start, end + 2 - start);
}

// Whether the LED, as its object in a `led list` reply shows it, holds the
// condition.
bool ConditionHolds(const std::string &shown, const waitT &wait)
{
    const boardLedT &led = BOARD_LEDS[wait.led];
    bool anyLit = false;
    bool colourLit = false;
    for (uint32_t element = 0; element < led.elements; ++element) {
        const std::string colour = led.element[element].colour;
        const std::string litShown =
            "{\"colour\":\"" + colour + "\",\"state\":\"" + std::string(LED_ON) + "\"}";
        const bool lit = shown.find(litShown) != std::string::npos;
        anyLit = anyLit || lit;
        colourLit = colourLit || (lit && colour == wait.condition);
    }
    return wait.condition == LED_ON ? anyLit : wait.condition == LED_OFF ? !anyLit : colourLit;
}

// Prints {"error":TEXT[,"led":LED]}; the text may carry the user's words.
int Fail(const std::string &text, const std::string &led)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        if (static_cast<unsigned char>(c) >= ' ')
            escaped += c;
    }
    std::printf("{\"error\":\"%s\"%s%s}\n", escaped.c_str(), led.empty() ? "" : ",\"led\":",
                led.c_str());
    return EXIT_FAILURE;
}

// Asks for the LEDs until the condition holds or the limit passes.
int Wait(const std::string &board, const waitT &wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait.limit;
    const char *name = BOARD_LEDS[wait.led].name;
    std::string led;
    for (;;) {
        std::string reply;
        if (!Exchange(board, LED_LIST, &reply))
            return EXIT_FAILURE;
        if (reply.rfind(ERROR_REPLY, 0) == 0) {
            std::printf("%s\n", reply.c_str());
            return EXIT_FAILURE;
        }
        led = LedFind(reply, name);
        if (led.empty())
            return Fail(std::string("the launcher does not show LED ") + name, "");
        if (ConditionHolds(led, wait)) {
            std::printf("{\"ok\":\"wait\",\"led\":%s}\n", led.c_str());
            return EXIT_SUCCESS;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(WAIT_POLL);
    }
    return Fail(std::string(WAIT_LED_PREFIX) + name + " not " + wait.condition + " within " +
                    std::to_string(wait.limit.count()) + " ms",
                led);
}

}  // namespace

int main(int argc, char **argv)
{
    boardctlOptionsT options;
    waitT wait;
    std::string refused;
    const bool parsed = OptionsParse(argc, argv, &options);
    const bool waits = parsed && options.words[0] == WAIT_WORD;
    if (!parsed || (waits && !WaitParse(options.words, &wait, &refused))) {
        if (!refused.empty())
            return Fail(refused, "");
        Usage();
        return EXIT_FAILURE;
    }
    if (waits)
        return Wait(options.board, wait);
    std::string reply;
    const bool toSwitch = options.words[0] == SWITCH_WORD;
    const std::string line =
        toSwitch ? options.line.substr(std::strlen(SWITCH_WORD) + 1) : options.line;
    if (!Exchange(options.board, line, &reply, toSwitch ? SWITCH_MODEL : LAUNCHER))
        return EXIT_FAILURE;
    std::printf("%s\n", reply.c_str());
    return reply.rfind(ERROR_REPLY, 0) == 0 ? EXIT_FAILURE : EXIT_SUCCESS;
}
