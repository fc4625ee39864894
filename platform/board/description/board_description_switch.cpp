// The board description's "switch" section: the packet processors' silicon
// and what each switch port is attached to.
//
//   "switch": {"devices": {"0": {"revision": 1, "d2": true, "lockup_probe_fails": false,
//                                "pcl_blocks": 4, "pcl_block_size": 8, "pcl_max": 16,
//                                "tc_counting_mode": 0}},
//              "ports": {"0.1": "tap:sw1", "1.3": "if:veth3"}}
//
// Every key is optional; a key the section does not name, a value out of
// its range or a key given twice is refused with the reason naming it.
#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "board_description.h"
#include "board_description_int.h"

namespace {

constexpr char switchKey_f[] = "switch";
constexpr char devicesKey_f[] = "devices";
constexpr char portsKey_f[] = "ports";
constexpr char revisionKey_f[] = "revision";
constexpr char d2Key_f[] = "d2";
constexpr char lockupKey_f[] = "lockup_probe_fails";
constexpr char countingKey_f[] = "tc_counting_mode";
constexpr uint32_t revisionMax_f = 255;
// The policy memory keys and the largest value each takes.
struct memoryKeyT {
    const char *key;
    uint32_t boardSwitchDeviceT::*field;
    uint32_t max;
};
constexpr std::array<memoryKeyT, 3> memoryKeys_f = {{{"pcl_blocks", &boardSwitchDeviceT::pclBlocks, 256},
                                                     {"pcl_block_size", &boardSwitchDeviceT::pclBlockSize, 256},
                                                     {"pcl_max", &boardSwitchDeviceT::pclMax, 1024}}};

constexpr std::string_view attachNone_f = "none";
constexpr std::string_view attachTap_f = "tap:";
constexpr std::string_view attachInterface_f = "if:";
// Characters an interface name may not hold, beside blanks and controls.
constexpr std::string_view nameForbidden_f = "/:\"\\";

constexpr char notSection_f[] = "is not an object";
constexpr char notKnown_f[] = "is not a key of the switch section";
constexpr char notFlag_f[] = "is neither true nor false";

std::string attachForm_f()
{
    return "is not \"none\", \"tap:NAME\" or \"if:NAME\" (NAME an interface name of 1 to " +
           std::to_string(BOARD_SWITCH_INTERFACE_NAME_MAX) + " characters)";
}

std::string portForm_f()
{
    return "is not a port DEVICE.PORT (device 0 to " + std::to_string(BOARD_SWITCH_DEVICES - 1) +
           ", port 0 to " + std::to_string(BOARD_SWITCH_PORTS - 1) + ")";
}

std::string deviceForm_f()
{
    return "is not a device (0 to " + std::to_string(BOARD_SWITCH_DEVICES - 1) + ")";
}

BOOL interfaceNameValid_f(std::string_view name)
{
    if (name.empty() || name.size() > BOARD_SWITCH_INTERFACE_NAME_MAX || name == "." ||
        name == "..")
        return FALSE;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte < 0x7F && nameForbidden_f.find(c) == std::string_view::npos;
    });
}

// A decimal number below limit, without sign or leading zeros.
BOOL indexParse_f(std::string_view text, uint32_t limit, uint32_t *value)
{
    if (text.empty() || (text.size() > 1 && text[0] == '0'))
        return FALSE;
    uint32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed >= limit)
        return FALSE;
    *value = parsed;
    return TRUE;
}

// One device's object: its revision, silicon flags and policy memory.
BOOL deviceRead_f(boardJsonReaderT *reader, int depth, const std::string &path,
                  boardSwitchDeviceT *device)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, path, notSection_f);
    std::vector<std::string> seen;
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        const std::string keyPath = path + "." + key;
        boardJsonScalarT value;
        if (!BoardJsonKeyFirst(reader, &seen, keyPath) || !BoardJsonValueRead(reader, inner, &value))
            return FALSE;
        if (key == revisionKey_f) {
            uint32_t revision = 0;
            if (value.isString || !BoardJsonWholeNumberGet(value.text, &revision) ||
                revision > revisionMax_f)
                return BoardJsonPathFail(reader, keyPath,
                                         "is not a whole number from 0 to " +
                                             std::to_string(revisionMax_f));
            device->revision = revision;
            return TRUE;
        }
        if (key == countingKey_f) {
            uint32_t mode = 0;
            if (value.isString || !BoardJsonWholeNumberGet(value.text, &mode) || mode > 1)
                return BoardJsonPathFail(reader, keyPath, "is neither 0 nor 1");
            device->tcCountingMode = mode;
            return TRUE;
        }
        for (const memoryKeyT &memory : memoryKeys_f) {
            if (key != memory.key)
                continue;
            uint32_t number = 0;
            if (value.isString || !BoardJsonWholeNumberGet(value.text, &number) || number == 0 ||
                number > memory.max)
                return BoardJsonPathFail(reader, keyPath,
                                         "is not a whole number from 1 to " + std::to_string(memory.max));
            device->*memory.field = number;
            return TRUE;
        }
        BOOL *flag = key == d2Key_f       ? &device->d2
                     : key == lockupKey_f ? &device->lockupProbeFails
                                          : nullptr;
        if (flag == nullptr)
            return BoardJsonPathFail(reader, keyPath, notKnown_f);
        return BoardJsonFlagGet(value, flag) ? TRUE : BoardJsonPathFail(reader, keyPath, notFlag_f);
    });
}

// "devices": {"DEVICE": {...}, ...}.
BOOL devicesRead_f(boardJsonReaderT *reader, int depth, const std::string &path,
                   boardSwitchT *switchModel)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, path, notSection_f);
    std::vector<std::string> seen;
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        const std::string keyPath = path + "." + key;
        uint32_t device = 0;
        if (!BoardJsonKeyFirst(reader, &seen, keyPath))
            return FALSE;
        if (!indexParse_f(key, BOARD_SWITCH_DEVICES, &device))
            return BoardJsonPathFail(reader, keyPath, deviceForm_f());
        return deviceRead_f(reader, inner, keyPath, &switchModel->devices[device]);
    });
}

// "ports": {"DEVICE.PORT": "SPEC", ...}.
BOOL portsRead_f(boardJsonReaderT *reader, int depth, const std::string &path,
                 boardSwitchT *switchModel)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, path, notSection_f);
    std::vector<std::string> seen;
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        const std::string keyPath = path + "." + key;
        boardJsonScalarT value;
        if (!BoardJsonKeyFirst(reader, &seen, keyPath) || !BoardJsonValueRead(reader, inner, &value))
            return FALSE;
        uint32_t device = 0;
        uint32_t port = 0;
        if (!BoardSwitchPortParse(key, &device, &port))
            return BoardJsonPathFail(reader, keyPath, portForm_f());
        std::string ignored;
        if (!value.isString || !BoardSwitchAttachParse(
                                   value.text, &switchModel->devices[device].ports[port], &ignored))
            return BoardJsonPathFail(reader, keyPath, attachForm_f());
        return TRUE;
    });
}

}  // namespace

BOOL BoardSwitchRead(boardJsonReaderT *reader, int depth, boardSwitchT *switchModel)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, switchKey_f, notSection_f);
    std::vector<std::string> seen;
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        const std::string keyPath = std::string(switchKey_f) + "." + key;
        if (!BoardJsonKeyFirst(reader, &seen, keyPath))
            return FALSE;
        if (key == devicesKey_f)
            return devicesRead_f(reader, inner, keyPath, switchModel);
        if (key == portsKey_f)
            return portsRead_f(reader, inner, keyPath, switchModel);
        return BoardJsonPathFail(reader, keyPath, notKnown_f);
    });
}

BOOL BoardSwitchAttachParse(std::string_view text, boardSwitchAttachT *attach, std::string *reason)
{
    boardSwitchAttachT parsed;
    if (text == attachNone_f) {
        *attach = parsed;
        return TRUE;
    }
    std::string_view name;
    if (text.substr(0, attachTap_f.size()) == attachTap_f) {
        parsed.kind = boardSwitchAttachKindT::Tap;
        name = text.substr(attachTap_f.size());
    } else if (text.substr(0, attachInterface_f.size()) == attachInterface_f) {
        parsed.kind = boardSwitchAttachKindT::Interface;
        name = text.substr(attachInterface_f.size());
    } else {
        *reason = "\"" + std::string(text) + "\" " + attachForm_f();
        return FALSE;
    }
    if (!interfaceNameValid_f(name)) {
        *reason = "\"" + std::string(text) + "\" " + attachForm_f();
        return FALSE;
    }
    parsed.name = name;
    *attach = parsed;
    return TRUE;
}

std::string BoardSwitchAttachText(const boardSwitchAttachT &attach)
{
    switch (attach.kind) {
    case boardSwitchAttachKindT::Tap:
        return std::string(attachTap_f) + attach.name;
    case boardSwitchAttachKindT::Interface:
        return std::string(attachInterface_f) + attach.name;
    case boardSwitchAttachKindT::None:
        break;
    }
    return std::string(attachNone_f);
}

BOOL BoardSwitchPortParse(std::string_view text, uint32_t *device, uint32_t *port, uint32_t devices)
{
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return FALSE;
    uint32_t parsedDevice = 0;
    uint32_t parsedPort = 0;
    if (!indexParse_f(text.substr(0, dot), devices, &parsedDevice) ||
        !indexParse_f(text.substr(dot + 1), BOARD_SWITCH_PORTS, &parsedPort))
        return FALSE;
    *device = parsedDevice;
    *port = parsedPort;
    return TRUE;
}
