// A transceiver module's serial ID of any content, as a cage's memory can
// hold it, through the switch ports' transceiver management in the
// in-process switch of the component tests (board 255, the port's
// instance taken for the cage board 271): the input's first byte picks an
// SFP (bit 0 clear) or an XFP port and whether the module is multi-speed
// (bit 1); the rest is the serial ID the service hands over (128 or 133
// bytes, short inputs padded with zeros). The port is configured for it,
// every SFP attribute is read and the serial ID shown: an attribute never
// comes longer than its field, and every text field's line of the display
// holds the field's own bytes up to a zero, nothing past the field.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "switch_unit.h"
#include "swmxgbic.h"

namespace {

std::array<uint8_t, SWMX_XCVR_XFP_DATA> serial_f{};
BOOL multiSpeed_f = FALSE;

uint32_t multiSpeedGet_f(uint32_t, BOOL *flag)
{
    *flag = multiSpeed_f;
    return 0;
}
uint32_t ok2_f(uint32_t, BOOL) { return 0; }
uint32_t speedSet_f(uint32_t, uint32_t, uint32_t, BOOL) { return 0; }
uint32_t serialGet_f(uint32_t, uint32_t size, uint8_t *buffer, uint32_t *length)
{
    std::copy_n(serial_f.begin(), std::min<uint32_t>(size, SWMX_XCVR_XFP_DATA), buffer);
    *length = size;
    return 0;
}
uint32_t tableGet_f(uint32_t, uint8_t *, uint32_t *length)
{
    *length = 0;
    return 0;
}
uint32_t display_f(uint32_t, uint32_t) { return 0; }
uint32_t write_f(uint32_t, uint32_t) { return 0; }
uint32_t none_f(uint32_t, uint32_t *, void *, uint32_t) { return 3; }
uint32_t noneGet_f(uint32_t, uint32_t, void *, uint32_t) { return 3; }

constexpr swmxXcvrServiceT SERVICE = {multiSpeedGet_f, speedSet_f, ok2_f,   serialGet_f, tableGet_f,
                                      display_f,       write_f,    none_f, noneGet_f};

// The text fields as the display prints them: label, dots, where the SFP
// and the XFP layout hold the field (NONE: not in that layout), width.
constexpr uint8_t NONE = 0xFF;
struct textFieldT {
    const char *label;
    size_t dots;
    uint8_t sfpAt;
    uint8_t xfpAt;
    size_t width;
};
constexpr textFieldT TEXTS[] = {{"VendorName", 7, 20, 20, 16},    {"VendorPart", 7, 40, 41, 16},
                                {"VendorRevision", 3, 56, 58, 4}, {"VendorSerial", 5, 68, NONE, 16},
                                {"VendorSn", 9, NONE, 71, 16},    {"DateCode", 9, NONE, 88, 8}};

// Each text field's line, made from the buffer the display reads: its
// bytes up to its width or the first byte that ends a printed string (zero
// or 0x04), whatever they are (a module's text may hold a line end or a
// label), then the line end. A value read past its field makes a longer
// line, which is not there.
void textsCheck_f(const std::string &shown, const uint8_t *buffer, bool sfp)
{
    for (const textFieldT &field : TEXTS) {
        const uint8_t at = sfp ? field.sfpAt : field.xfpAt;
        if (at == NONE)
            continue;
        const uint8_t *bytes = buffer + at;
        const auto ends = [](uint8_t b) { return b == 0 || b == 4; };
        const size_t length = std::find_if(bytes, bytes + field.width, ends) - bytes;
        const std::string line = std::string("   ") + field.label + " " + std::string(field.dots, '.') + " " +
                                 std::string(bytes, bytes + length) + "\r\n";
        if (shown.find(line) == std::string::npos)
            std::abort();
    }
}

class xcvrFuzzUnitT : public switchUnitTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        Boot(255);
        swmxXcvrService_g = SERVICE;
        switchInstTable_g[0]->boardType = 271;
        sfp_ = switchPortGet(switchInstTable_g[0]->absPort[0]);
        xfp_ = switchPortGet(switchInstTable_g[0]->absPort[1]);
        if (sfp_ == nullptr || xfp_ == nullptr || SwmxXcvrSfpBufferAttach(sfp_) == 0 ||
            SwmxXcvrXfpBufferAttach(xfp_) == 0)
            std::abort();
        for (switchPortT *port : {sfp_, xfp_}) {
            port->gbicPort = 1;
            port->xcvrControlInfoPt = &records_[port == sfp_ ? 0 : 1];
            *port->xcvrControlInfoPt = {1, 0, port == sfp_ ? SWMX_XCVR_KIND_SFP : SWMX_XCVR_KIND_XFP, {}};
        }
        Console();
    }
    void Run(const uint8_t *data, size_t size)
    {
        serial_f.fill(0);
        std::copy_n(data + 1, std::min<size_t>(size - 1, serial_f.size()), serial_f.begin());
        multiSpeed_f = (data[0] & 2) != 0 ? TRUE : FALSE;
        switchPortT *port = (data[0] & 1) == 0 ? sfp_ : xfp_;
        port->hybridActive = 0;
        port->capability = 0x0300082F;
        if (port == sfp_)
            SwmxXcvrSfpReadPortInfo(port);
        else
            SwmxXcvrXfpReadPortInfo(port);
        std::array<uint8_t, 64> bytes{};
        for (uint32_t id = 0; id < 40; ++id) {
            uint32_t length = 0;
            if (SwmxXcvrSfpAttributeGet(port, id, &length, bytes.data(), bytes.size()) != 0 && length > 16)
                std::abort();
        }
        Console();
        SwmxXcvrShowSerialId(SWITCH_CONSOLE, port);
        const bool sfp = port == sfp_;
        textsCheck_f(Console(), sfp ? SwmxXcvrSfpData(port) : SwmxXcvrXfpData(port), sfp);
    }

private:
    switchPortT *sfp_ = nullptr;
    switchPortT *xfp_ = nullptr;
    std::array<xcvrControlInfoT, 2> records_{};
};

xcvrFuzzUnitT unit_f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = false;
    if (!started) {
        unit_f.Start();
        started = true;
    }
    if (size == 0)
        return 0;
    unit_f.Run(data, size);
    return 0;
}
