// The control socket's commands for the packet processors' test engines:
//   bist DEVICE pass|fail, fabric pass|fail, pcistress DEVICE ok|corrupt,
//   dmastress DEVICE lose N.
#include <charconv>
#include <string_view>

#include "switchkit_control.h"
#include "switchkit_selftest.h"

namespace {

constexpr char errorBist_f[] = "bist takes: DEVICE pass|fail";
constexpr char errorFabric_f[] = "fabric takes: pass|fail";
constexpr char errorPci_f[] = "pcistress takes: DEVICE ok|corrupt";
constexpr char errorDma_f[] = "dmastress takes: DEVICE lose N";
constexpr char errorDevice_f[] = "the board has no such device";

using wordsT = std::vector<std::string_view>;

std::string error_f(const char *text) { return std::string("{\"error\":\"") + text + "\"}"; }

std::string done_f(const char *command, GT_STATUS status)
{
    return status == GT_OK ? std::string("{\"ok\":\"") + command + "\"}" : error_f(errorDevice_f);
}

bool decimalParse_f(std::string_view text, uint32_t *value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool deviceParse_f(std::string_view text, uint8_t *device)
{
    uint32_t value = 0;
    if (!decimalParse_f(text, &value) || value > UINT8_MAX)
        return false;
    *device = static_cast<uint8_t>(value);
    return true;
}

}  // namespace

bool SwitchKitControlSelfTestCommand(std::string_view command)
{
    return command == "bist" || command == "fabric" || command == "pcistress" || command == "dmastress";
}

std::string SwitchKitControlSelfTestServe(const wordsT &words)
{
    const std::string_view command = words[0];
    uint8_t device = 0;
    if (command == "fabric") {
        if (words.size() != 2 || (words[1] != "pass" && words[1] != "fail"))
            return error_f(errorFabric_f);
        SwitchKitFabricVerdictSet(words[1] == "pass");
        return done_f("fabric", GT_OK);
    }
    if (command == "bist") {
        if (words.size() != 3 || !deviceParse_f(words[1], &device) || (words[2] != "pass" && words[2] != "fail"))
            return error_f(errorBist_f);
        return done_f("bist", SwitchKitBistVerdictSet(device, words[2] == "pass"));
    }
    if (command == "pcistress") {
        if (words.size() != 3 || !deviceParse_f(words[1], &device) || (words[2] != "ok" && words[2] != "corrupt"))
            return error_f(errorPci_f);
        return done_f("pcistress", SwitchKitPciStressCorruptSet(device, words[2] == "corrupt"));
    }
    uint32_t lost = 0;
    if (words.size() != 4 || !deviceParse_f(words[1], &device) || words[2] != "lose" ||
        !decimalParse_f(words[3], &lost))
        return error_f(errorDma_f);
    return done_f("dmastress", SwitchKitDmaStressLossSet(device, lost));
}
