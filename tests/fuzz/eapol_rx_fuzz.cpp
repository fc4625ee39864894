// EAPOL receive on any frame, on the in-process switch with two clients
// registered in every table: one that leaves EAP packets to the hand-off's
// dispatchers, one that registers the dispatchers as its own handlers, as
// port authentication does. The input's first byte chooses the port (bit
// 0), whether the frame's destination is made the PAE group address (bit 1,
// so that most inputs pass the address check), and whether the rest is
// handed to the frame dispatcher as it stands, from the EAPOL header on
// (bit 2), instead of to the switch port's receive routine as a frame
// (tagged or not, the 4-byte CRC counted in its length). The packet's buffer
// holds a long EAP Response past the frame's end, so that a check reading
// past the frame would take a short frame as sound. Then:
// - every handler but the invalid-frame one is given a packet whose body
//   (and, for the EAP handlers, whose EAP packet) lies inside the bytes
//   received, and the copy holds no byte past the frame;
// - a frame whose body lies beyond it reaches each client's invalid-frame
//   handler and nothing else;
// - every buffer taken is given back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mono.h"
#include "paeapol.h"
#include "switch_fixture.h"
#include "utl_wire.h"

namespace {

constexpr size_t FRAME_MAX = 1600;
constexpr uint32_t FRAME_OFFSET = 424;
constexpr uint32_t PORTS[2] = {3, 4};
constexpr uint32_t CLIENT_A = 118;
constexpr uint32_t CLIENT_B = 200;

uint32_t received_f = 0;  // the bytes the handlers may see, from the EAPOL header
uint32_t handled_f = 0;
uint32_t invalid_f = 0;

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

// The frame holds its header and body.
void bodyHeld_f(const switchPktT *packet, const uint8_t *eapol)
{
    require_f(packet->data == eapol && packet->length >= 4 && packet->length <= received_f);
    require_f(4u + UtlWireGetU16(eapol + 2) <= packet->length);
    ++handled_f;
}

void frameFn_f(uint32_t, switchPktT *packet, const uint8_t *eapol)
{
    bodyHeld_f(packet, eapol);
}

// An EAP handler: the EAP packet fills the body exactly.
void eapFn_f(uint32_t, switchPktT *packet, const uint8_t *eapol)
{
    bodyHeld_f(packet, eapol);
    const uint32_t body = UtlWireGetU16(eapol + 2);
    require_f(eapol[1] == 0 && body >= 4 && UtlWireGetU16(eapol + 6) == body);
}

void typeFn_f(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    eapFn_f(ifIndex, packet, eapol);
    require_f(UtlWireGetU16(eapol + 2) >= 5);
}

void tlsFn_f(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol, const uint8_t *eap)
{
    typeFn_f(ifIndex, packet, eapol);
    require_f(eap == eapol + 4);
}

void invalidFn_f(uint32_t, switchPktT *packet)
{
    require_f(packet->length <= received_f);
    ++invalid_f;
}

class eapolFuzzUnitT : public switchFixture {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        userEapolTablesInit();
        const userEapolFrameHandlersT a{CLIENT_A, nullptr, frameFn_f, frameFn_f, frameFn_f, frameFn_f, frameFn_f,
                                        invalidFn_f};
        const userEapolFrameHandlersT b{CLIENT_B, userEapolEapDispatch, frameFn_f, frameFn_f, frameFn_f, frameFn_f,
                                        frameFn_f, invalidFn_f};
        const userEapolCodeHandlersT codeA{CLIENT_A, nullptr, nullptr, eapFn_f, eapFn_f};
        const userEapolCodeHandlersT codeB{CLIENT_B, userEapolRequestDispatch, userEapolResponseDispatch, eapFn_f,
                                           eapFn_f};
        const userEapolTypeHandlersT typeA{CLIENT_A, typeFn_f, typeFn_f, typeFn_f, typeFn_f, typeFn_f, typeFn_f,
                                           tlsFn_f};
        userEapolTypeHandlersT typeB = typeA;
        typeB.key = CLIENT_B;
        require_f(userEapolFrameRegister(&a) == 1 && userEapolFrameRegister(&b) == 1);
        require_f(userEapolCodeRegister(&codeA) == 1 && userEapolCodeRegister(&codeB) == 1);
        require_f(userEapolRequestRegister(&typeA) == 1 && userEapolRequestRegister(&typeB) == 1);
        require_f(userEapolResponseRegister(&typeA) == 1 && userEapolResponseRegister(&typeB) == 1);
    }
    void Run(const uint8_t *data, size_t size)
    {
        const size_t length = size - 1 < FRAME_MAX ? size - 1 : FRAME_MAX;
        const bool direct = (data[0] & 4) != 0;
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
        if (packet == nullptr)
            std::abort();
        std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
        packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
        // Past the frame: a sound Response/MD5 of the longest length.
        std::memset(packet->data, 0, FRAME_MAX);
        std::memcpy(packet->data, data + 1, length);
        for (size_t at = length; at + 8 <= FRAME_MAX; at += 8) {
            const uint8_t sound[8] = {1, 0, 0x05, 0xEB, 2, 1, 0x05, 0xEB};
            std::memcpy(packet->data + at, sound, sizeof sound);
        }
        if ((data[0] & 2) != 0 && length >= 6)
            std::memcpy(packet->data, PA_PAE_GROUP_ADDRESS, 6);
        packet->length = static_cast<uint16_t>(length);
        packet->totalLength = packet->length;
        handled_f = invalid_f = 0;
        if (direct) {
            received_f = static_cast<uint32_t>(length);
            const bool held = length >= 4 && 4u + UtlWireGetU16(packet->data + 2) <= length;
            userEapolFrameDispatch(1, packet, packet->data);
            monoAppBufferFree(packet);
            if (length >= 4 && !held)
                require_f(invalid_f == 2 && handled_f == 0);
            if (length < 4)
                require_f(invalid_f == 0 && handled_f == 0);
        } else {
            const bool tagged = length >= 14 && packet->data[12] == 0x81 && packet->data[13] == 0x00;
            const uint32_t header = tagged ? 18 : 14;
            received_f = length >= header + 4 ? static_cast<uint32_t>(length) - header - 4 : 0;
            userEapolSwitchPortProcess(packet, Port(PORTS[data[0] & 1]));
        }
        require_f(monoAppBufferFreeCountGet() == freeBefore);
    }
};

eapolFuzzUnitT *Start()
{
    static eapolFuzzUnitT unit;
    unit.Start();
    return &unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static eapolFuzzUnitT *const unit = Start();
    if (size < 1)
        return 0;
    unit->Run(data, size);
    return 0;
}
