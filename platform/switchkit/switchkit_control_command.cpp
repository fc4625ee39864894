// The control socket's commands: a line's words checked, the model's
// routine called, its answer as one line of JSON.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "board_description.h"
#include "switchkit_control.h"
#include "switchkit_device.h"

namespace {

constexpr char errorUnknown_f[] = "unknown command";
constexpr char errorAttach_f[] = "attach takes: PORT SPEC";
constexpr char errorDetach_f[] = "detach takes: PORT";
constexpr char errorCarrier_f[] = "carrier takes: PORT up|down";
constexpr char errorFault_f[] = "fault takes: call NAME STATUS, withhold DEVICE COUNT, clear";
constexpr char errorShow_f[] = "show takes no argument";
constexpr char errorCalls_f[] = "calls takes: NAME";
constexpr char errorFdb_f[] = "fdb takes no argument";
constexpr char errorVlan_f[] = "vlan takes: VID PORT[,PORT...] or VID none";
constexpr char errorVlans_f[] = "vlans takes no argument";
constexpr char errorCounters_f[] = "counters takes no argument";
constexpr char errorStp_f[] = "stp takes no argument";
constexpr char errorLeds_f[] = "leds takes no argument";
constexpr char errorXgphy_f[] = "xgphy takes: PORT, or PORT MMD REG VALUE (MMD 1 to 31, REG and VALUE 16 bits)";
constexpr char errorCable_f[] =
    "cable takes: PORT PAIR good|short|open|failed METRES (PAIR 1-2, 3-6, 5-4 or 7-8; METRES 0 to 255), "
    "or PORT clear";
// The pairs by the index of their record in a diagnostic's result.
constexpr std::string_view cablePairs_f[] = {"3-6", "1-2", "7-8", "5-4"};
constexpr std::string_view cableStates_f[] = {"good", "short", "open", "failed"};
constexpr uint32_t cableDistanceMax_f = 255;
constexpr char errorNoRoutine_f[] = "the switch model does not serve this command";

using wordsT = std::vector<std::string_view>;

// The words between single spaces.
wordsT wordsSplit_f(std::string_view line)
{
    wordsT words;
    size_t start = 0;
    for (;;) {
        const size_t space = line.find(' ', start);
        words.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos)
            return words;
        start = space + 1;
    }
}

std::string jsonText_f(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string error_f(std::string_view text)
{
    return "{\"error\":" + jsonText_f(text) + "}";
}

// A routine's answer: done, or its reason (its status when it gave none).
std::string answer_f(const char *command, GT_STATUS status, const std::string &reason)
{
    if (status == GT_OK)
        return "{\"ok\":" + jsonText_f(command) + "}";
    char text[64];
    std::snprintf(text, sizeof text, "%s failed with status 0x%X", command, status);
    return error_f(reason.empty() ? std::string(text) : reason);
}

// A port of the main board's devices or of a bay module's (2 and 3).
bool portParse_f(std::string_view text, uint8_t *device, uint8_t *port)
{
    uint32_t parsedDevice = 0;
    uint32_t parsedPort = 0;
    if (!BoardSwitchPortParse(text, &parsedDevice, &parsedPort, SWITCHKIT_BOARD_PROCESSORS))
        return false;
    *device = static_cast<uint8_t>(parsedDevice);
    *port = static_cast<uint8_t>(parsedPort);
    return true;
}

// A decimal number, or "0x" and hex digits, that fits 32 bits.
bool numberParse_f(std::string_view text, uint32_t *value)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0])))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    return error == std::errc() && end == text.data() + text.size();
}

bool callNameValid_f(std::string_view name)
{
    return !name.empty() && name.size() <= SWITCHKIT_CONTROL_CALL_NAME_MAX &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
           });
}

bool faultParse_f(const wordsT &words, switchKitControlFaultT *fault)
{
    if (words.size() == 2 && words[1] == "clear") {
        fault->kind = switchKitFaultKindT::Clear;
        return true;
    }
    if (words.size() == 4 && words[1] == "call") {
        fault->kind = switchKitFaultKindT::Call;
        fault->call = words[2];
        return callNameValid_f(words[2]) && numberParse_f(words[3], &fault->status);
    }
    if (words.size() == 4 && words[1] == "withhold") {
        uint32_t device = 0;
        fault->kind = switchKitFaultKindT::Withhold;
        if (!numberParse_f(words[2], &device) || device >= BOARD_SWITCH_DEVICES ||
            !numberParse_f(words[3], &fault->count))
            return false;
        fault->device = static_cast<uint8_t>(device);
        return true;
    }
    return false;
}

std::string show_f(const std::vector<switchKitControlPortT> &ports)
{
    std::string reply = "{\"ports\":[";
    for (const switchKitControlPortT &port : ports) {
        reply += &port == &ports.front() ? "{" : ",{";
        reply += "\"port\":\"" + std::to_string(port.device) + "." + std::to_string(port.port) +
                 "\",\"attachment\":" + jsonText_f(port.attachment) + ",\"link\":\"" +
                 (port.linkUp ? "up" : "down") + "\"}";
    }
    return reply + "]}";
}

std::string calls_f(const std::vector<switchKitControlCallT> &calls)
{
    std::string reply = "{\"calls\":[";
    for (const switchKitControlCallT &call : calls) {
        reply += &call == &calls.front() ? "{\"args\":[" : ",{\"args\":[";
        for (size_t i = 0; i < call.args.size(); i++)
            reply += (i == 0 ? "" : ",") + std::to_string(call.args[i]);
        reply += "]";
        if (!call.record.empty()) {
            reply += ",\"record\":\"";
            for (const uint8_t byte : call.record) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", byte);
                reply += hex;
            }
            reply += "\"";
        }
        reply += ",\"status\":" + std::to_string(call.status) + "}";
    }
    return reply + "]}";
}

std::string fdb_f(const std::vector<switchKitControlFdbT> &entries)
{
    std::string reply = "{\"fdb\":[";
    for (const switchKitControlFdbT &e : entries) {
        char mac[18];
        std::snprintf(mac, sizeof mac, "%02x-%02x-%02x-%02x-%02x-%02x", e.mac[0], e.mac[1], e.mac[2], e.mac[3],
                      e.mac[4], e.mac[5]);
        reply += &e == &entries.front() ? "{" : ",{";
        reply += std::string("\"mac\":\"") + mac + "\",\"vid\":" + std::to_string(e.vid) + ",";
        reply += e.trunk ? "\"trunk\":" + std::to_string(e.portOrTrunk)
                         : "\"port\":\"" + std::to_string(e.device) + "." + std::to_string(e.portOrTrunk) + "\"";
        reply += std::string(",\"static\":") + (e.isStatic ? "true" : "false") + (e.daRoute ? ",\"daRoute\":true" : "") +
                 "}";
    }
    return reply + "]}";
}

std::string portsText_f(const std::vector<std::pair<uint8_t, uint8_t>> &ports)
{
    std::string text = "[";
    for (const auto &[device, port] : ports)
        text += (text.size() == 1 ? "\"" : ",\"") + std::to_string(device) + "." + std::to_string(port) + "\"";
    return text + "]";
}

std::string vlans_f(const std::vector<switchKitControlVlanT> &vlans, const std::vector<switchKitControlPvidT> &pvids)
{
    std::string reply = "{\"vlans\":[";
    for (const switchKitControlVlanT &v : vlans) {
        reply += &v == &vlans.front() ? "{" : ",{";
        reply += "\"vid\":" + std::to_string(v.vid) + ",\"cpu\":[";
        for (size_t i = 0; i < v.cpuDevices.size(); i++)
            reply += (i == 0 ? "" : ",") + std::to_string(v.cpuDevices[i]);
        reply += "],\"untagged\":" + portsText_f(v.untagged) + ",\"tagged\":" + portsText_f(v.tagged) +
                 ",\"stg\":" + std::to_string(v.stg) + "}";
    }
    reply += "],\"pvids\":[";
    for (const switchKitControlPvidT &p : pvids) {
        reply += &p == &pvids.front() ? "{" : ",{";
        reply += "\"port\":\"" + std::to_string(p.device) + "." + std::to_string(p.port) +
                 "\",\"pvid\":" + std::to_string(p.pvid) + "}";
    }
    return reply + "]}";
}

// {"stp":[{"group":G,"ports":[{"port":"D.P","state":"forwarding"},...]},...]}
std::string stp_f(const std::vector<switchKitControlStpGroupT> &groups)
{
    static constexpr const char *STATES[] = {"disabled", "blocking", "listening", "forwarding", "learning"};
    std::string reply = "{\"stp\":[";
    for (size_t g = 0; g < groups.size(); g++) {
        reply += g == 0 ? "" : ",";
        reply += "{\"group\":" + std::to_string(groups[g].group) + ",\"ports\":[";
        for (size_t p = 0; p < groups[g].ports.size(); p++) {
            const auto &[device, port, state] = groups[g].ports[p];
            reply += p == 0 ? "" : ",";
            reply += "{\"port\":\"" + std::to_string(device) + "." + std::to_string(port) + "\",\"state\":\"" +
                     (state < std::size(STATES) ? STATES[state] : "unknown") + "\"}";
        }
        reply += "]}";
    }
    return reply + "]}";
}

// {"leds":[{"port":"D.P","indicators":["chip"|"on"|"off",...]},...]}
std::string leds_f(const std::vector<switchKitControlLedT> &leds)
{
    std::string reply = "{\"leds\":[";
    for (const switchKitControlLedT &led : leds) {
        reply += &led == &leds.front() ? "{" : ",{";
        reply += "\"port\":\"" + std::to_string(led.device) + "." + std::to_string(led.port) +
                 "\",\"indicators\":[";
        for (size_t i = 0; i < led.forced.size(); i++) {
            reply += i == 0 ? "\"" : ",\"";
            reply += !led.forced[i] ? "chip" : led.on[i] ? "on" : "off";
            reply += "\"";
        }
        reply += "]}";
    }
    return reply + "]}";
}

std::string counters_f(const std::vector<switchKitControlCountersT> &counters)
{
    std::string reply = "{\"counters\":[";
    for (const switchKitControlCountersT &c : counters) {
        reply += &c == &counters.front() ? "{" : ",{";
        reply += c.port ? "\"port\":\"" + std::to_string(c.device) + "." + std::to_string(c.portNumber) + "\""
                        : "\"device\":" + std::to_string(c.device);
        for (const switchKitControlCountT &count : c.counts)
            reply += ",\"" + count.name + "\":" + std::to_string(count.value);
        reply += "}";
    }
    return reply + "]}";
}

// {"writes":["3.FE31 = 8040",...]}: MMD device, register and value in hex.
std::string xgphyWrites_f(const std::vector<switchKitPhy10GWriteT> &writes)
{
    std::string reply = "{\"writes\":[";
    for (const switchKitPhy10GWriteT &write : writes) {
        char text[24];
        std::snprintf(text, sizeof text, "\"%u.%04X = %04X\"", write.mmd, write.reg, write.value);
        reply += (&write == &writes.front() ? "" : ",") + std::string(text);
    }
    return reply + "]}";
}

// "MMD REG VALUE" after the port: an MMD device 1 to 31, 16-bit register and value.
bool xgphyParse_f(const wordsT &words, uint32_t *mmd, uint16_t *reg, uint16_t *value)
{
    uint32_t number[3] = {};
    for (size_t i = 0; i < 3; i++) {
        if (!numberParse_f(words[i + 2], &number[i]))
            return false;
    }
    if (number[0] < 1 || number[0] > 31 || number[1] > 0xFFFF || number[2] > 0xFFFF)
        return false;
    *mmd = number[0];
    *reg = static_cast<uint16_t>(number[1]);
    *value = static_cast<uint16_t>(number[2]);
    return true;
}

// "VID PORT[,PORT...]" or "VID none".
// The index of word in names, or false.
template <size_t N>
bool nameIndex_f(std::string_view word, const std::string_view (&names)[N], uint32_t *index)
{
    const auto found = std::find(std::begin(names), std::end(names), word);
    *index = static_cast<uint32_t>(found - std::begin(names));
    return found != std::end(names);
}

bool cableParse_f(const wordsT &words, switchKitControlCableT *cable)
{
    if (words.size() == 3) {
        cable->clear = true;
        return words[2] == "clear";
    }
    uint32_t distance = 0;
    if (words.size() != 5 || !nameIndex_f(words[2], cablePairs_f, &cable->pair) ||
        !nameIndex_f(words[3], cableStates_f, &cable->status) || !numberParse_f(words[4], &distance) ||
        distance > cableDistanceMax_f)
        return false;
    cable->clear = false;
    cable->distance = static_cast<uint8_t>(distance);
    return true;
}

bool vlanParse_f(const wordsT &words, uint16_t *vid, std::vector<std::pair<uint8_t, uint8_t>> *ports)
{
    uint32_t number = 0;
    if (words.size() != 3 || !numberParse_f(words[1], &number) || number == 0 || number > 4095)
        return false;
    *vid = static_cast<uint16_t>(number);
    if (words[2] == "none")
        return true;
    for (std::string_view list = words[2];;) {
        const size_t comma = list.find(',');
        uint8_t device = 0;
        uint8_t port = 0;
        if (!portParse_f(list.substr(0, comma), &device, &port))
            return false;
        ports->emplace_back(device, port);
        if (comma == std::string_view::npos)
            return true;
        list.remove_prefix(comma + 1);
    }
}

}  // namespace

std::string SwitchKitControlServe(const switchKitControlRoutinesT &routines,
                                  const std::string &line)
{
    const wordsT words = wordsSplit_f(line);
    const std::string_view command = words[0];
    void *const context = routines.context;
    std::string reason;
    uint8_t device = 0;
    uint8_t port = 0;
    if (command == "attach") {
        if (words.size() != 3 || !portParse_f(words[1], &device, &port))
            return error_f(errorAttach_f);
        if (routines.attach == nullptr)
            return error_f(errorNoRoutine_f);
        const GT_STATUS status =
            routines.attach(context, device, port, std::string(words[2]), &reason);
        return answer_f("attach", status, reason);
    }
    if (command == "detach") {
        if (words.size() != 2 || !portParse_f(words[1], &device, &port))
            return error_f(errorDetach_f);
        if (routines.detach == nullptr)
            return error_f(errorNoRoutine_f);
        return answer_f("detach", routines.detach(context, device, port, &reason), reason);
    }
    if (command == "carrier") {
        if (words.size() != 3 || !portParse_f(words[1], &device, &port) ||
            (words[2] != "up" && words[2] != "down"))
            return error_f(errorCarrier_f);
        if (routines.carrier == nullptr)
            return error_f(errorNoRoutine_f);
        const GT_STATUS status = routines.carrier(context, device, port, words[2] == "up", &reason);
        return answer_f("carrier", status, reason);
    }
    if (command == "fault") {
        switchKitControlFaultT fault;
        if (!faultParse_f(words, &fault))
            return error_f(errorFault_f);
        if (routines.fault == nullptr)
            return error_f(errorNoRoutine_f);
        return answer_f("fault", routines.fault(context, fault, &reason), reason);
    }
    if (command == "show") {
        if (words.size() != 1)
            return error_f(errorShow_f);
        if (routines.show == nullptr)
            return error_f(errorNoRoutine_f);
        std::vector<switchKitControlPortT> ports;
        const GT_STATUS status = routines.show(context, &ports, &reason);
        return status == GT_OK ? show_f(ports) : answer_f("show", status, reason);
    }
    if (command == "calls") {
        if (words.size() != 2 || !callNameValid_f(words[1]))
            return error_f(errorCalls_f);
        if (routines.calls == nullptr)
            return error_f(errorNoRoutine_f);
        std::vector<switchKitControlCallT> calls;
        const GT_STATUS status = routines.calls(context, std::string(words[1]), &calls, &reason);
        return status == GT_OK ? calls_f(calls) : answer_f("calls", status, reason);
    }
    if (command == "fdb") {
        if (words.size() != 1)
            return error_f(errorFdb_f);
        if (routines.fdb == nullptr)
            return error_f(errorNoRoutine_f);
        std::vector<switchKitControlFdbT> entries;
        const GT_STATUS status = routines.fdb(context, &entries, &reason);
        return status == GT_OK ? fdb_f(entries) : answer_f("fdb", status, reason);
    }
    if (command == "vlan") {
        uint16_t vid = 0;
        std::vector<std::pair<uint8_t, uint8_t>> ports;
        if (!vlanParse_f(words, &vid, &ports))
            return error_f(errorVlan_f);
        if (routines.vlan == nullptr)
            return error_f(errorNoRoutine_f);
        return answer_f("vlan", routines.vlan(context, vid, ports, &reason), reason);
    }
    if (command == "counters") {
        if (words.size() != 1)
            return error_f(errorCounters_f);
        if (routines.counters == nullptr)
            return error_f(errorNoRoutine_f);
        std::vector<switchKitControlCountersT> counters;
        const GT_STATUS status = routines.counters(context, &counters, &reason);
        return status == GT_OK ? counters_f(counters) : answer_f("counters", status, reason);
    }
    if (command == "vlans") {
        if (words.size() != 1)
            return error_f(errorVlans_f);
        if (routines.vlans == nullptr)
            return error_f(errorNoRoutine_f);
        std::vector<switchKitControlVlanT> vlans;
        std::vector<switchKitControlPvidT> pvids;
        const GT_STATUS status = routines.vlans(context, &vlans, &pvids, &reason);
        return status == GT_OK ? vlans_f(vlans, pvids) : answer_f("vlans", status, reason);
    }
    if (command == "stp") {
        if (words.size() != 1)
            return error_f(errorStp_f);
        if (routines.stp == nullptr)
            return error_f(errorNoRoutine_f);
        std::vector<switchKitControlStpGroupT> groups;
        const GT_STATUS status = routines.stp(context, &groups, &reason);
        return status == GT_OK ? stp_f(groups) : answer_f("stp", status, reason);
    }
    if (command == "leds") {
        if (words.size() != 1)
            return error_f(errorLeds_f);
        if (routines.leds == nullptr)
            return error_f(errorNoRoutine_f);
        std::vector<switchKitControlLedT> leds;
        const GT_STATUS status = routines.leds(context, &leds, &reason);
        return status == GT_OK ? leds_f(leds) : answer_f("leds", status, reason);
    }
    if (SwitchKitControlSelfTestCommand(command))
        return SwitchKitControlSelfTestServe(words);
    if (command == "xgphy") {
        uint32_t mmd = 0;
        uint16_t reg = 0;
        uint16_t value = 0;
        if ((words.size() != 2 && words.size() != 5) || !portParse_f(words[1], &device, &port) ||
            (words.size() == 5 && !xgphyParse_f(words, &mmd, &reg, &value)))
            return error_f(errorXgphy_f);
        if (words.size() == 5) {
            if (routines.xgphySet == nullptr)
                return error_f(errorNoRoutine_f);
            return answer_f("xgphy", routines.xgphySet(context, device, port, mmd, reg, value, &reason), reason);
        }
        if (routines.xgphyWrites == nullptr)
            return error_f(errorNoRoutine_f);
        std::vector<switchKitPhy10GWriteT> writes;
        const GT_STATUS status = routines.xgphyWrites(context, device, port, &writes, &reason);
        return status == GT_OK ? xgphyWrites_f(writes) : answer_f("xgphy", status, reason);
    }
    if (command == "cable") {
        switchKitControlCableT cable {};
        if (words.size() < 2 || !portParse_f(words[1], &device, &port) || !cableParse_f(words, &cable))
            return error_f(errorCable_f);
        if (routines.cable == nullptr)
            return error_f(errorNoRoutine_f);
        return answer_f("cable", routines.cable(context, device, port, cable, &reason), reason);
    }
    return error_f(errorUnknown_f);
}
