// The TACACS debug options and their output: raw and decoded packets,
// reports of dropped answers, and the TACACS lines of SHOW DEBUG. The
// output goes to the session that last enabled debugging and stops when
// that session goes away.
#include "shell_cmd_debug.h"
#include "tty.h"
#include "user_tacacsint.h"
#include "utlprint.h"

namespace {

uint32_t flags_f = 0;
uint32_t tty_f = 0;

constexpr const char *TYPE_NAMES_f[TACACS_TYPE_MAX + 1] = {
    "None",    "LOGIN",  "ANSWER", "CHANGE",  "FOLLOW",   "CONNECT",
    "ENABLE",  "LOGOUT", "RELOAD", "SLIPON",  "SLIPOFF",  "SLIPADDR",
};
constexpr const char *REASON_NAMES_f[] = {"none", "expiring", "password", "denied"};

// The header and the user name: the bytes the raw and error prints show.
uint32_t shownLength_f(const uint8_t *packet, uint32_t length)
{
    if (length < TACACS_HEADER_SIZE)
        return length;
    const uint32_t withName = TACACS_HEADER_SIZE + packet[4];
    return withName < length ? withName : length;
}

void decodedPrint_f(uint32_t handle, const uint8_t *p, const tacacsPacketT &packet)
{
    utlPrint(handle, "  Version  ................0x%H\r\n", p, 1u);
    if (packet.type <= TACACS_TYPE_MAX)
        utlPrint(handle, "  Type  ...................%s\r\n", TYPE_NAMES_f[packet.type]);
    else
        utlPrint(handle, "  Type  ...................0x%H\r\n", p + 1, 1u);
    utlPrint(handle, "  Nonce  ..................0x%H\r\n", p + 2, 2u);
    utlPrint(handle, "  Name Length  ............0x%H\r\n", p + 4, 1u);
    utlPrint(handle, "  Password Length  ........0x%H\r\n", p + 5, 1u);
    if (packet.response == TACACS_RESPONSE_ACCEPTED)
        utlPrint(handle, "  Response  ...............accepted\r\n");
    else if (packet.response == TACACS_RESPONSE_REJECTED)
        utlPrint(handle, "  Response  ...............rejected\r\n");
    else
        utlPrint(handle, "  Response  ...............0x%H\r\n", p + 6, 1u);
    if (packet.reason < sizeof REASON_NAMES_f / sizeof REASON_NAMES_f[0])
        utlPrint(handle, "  Reason  .................%s\r\n", REASON_NAMES_f[packet.reason]);
    else
        utlPrint(handle, "  Reason  .................0x%H\r\n", p + 7, 1u);
    utlPrint(handle, "  Result1  ................0x%H\r\n", p + 8, 4u);
    utlPrint(handle, "  Destination Host  .......%I\r\n", packet.destinationHost, 0u);
    utlPrint(handle, "  Destination Port  .......0x%H\r\n", p + 16, 2u);
    utlPrint(handle, "  Line  ...................0x%H\r\n", p + 18, 2u);
    utlPrint(handle, "  Result2  ................0x%H\r\n", p + 20, 4u);
    utlPrint(handle, "  Result3  ................0x%H\r\n", p + 24, 2u);
    utlPrint(handle, "  UserName  ...............%W\r\n", reinterpret_cast<const char *>(packet.name),
             static_cast<uint32_t>(packet.nameLength), static_cast<uint32_t>(USER_NAME_MAX));
}

}  // namespace

void tacacsDebugInit()
{
    flags_f = 0;
    tty_f = 0;
    shellDebugModuleRegister(USER_MODULE_ID, tacacsDebugDisableAll, tacacsDebugShow, "DISABLE TACACS DEBUG=ALL");
    static bool registered = false;
    if (!registered) {
        registered = ttyDebugReleaseRegister([](uint32_t tty) {
            if (tty == tty_f)
                tacacsDebugDisableAll();
        }) != 0;
    }
}

uint32_t tacacsDebugFlagsGet()
{
    return flags_f;
}

uint32_t tacacsDebugTtyGet()
{
    return tty_f;
}

void tacacsDebugEnable(uint32_t flags, uint32_t tty)
{
    flags_f |= flags & TACACS_DEBUG_ALL;
    tty_f = tty;
}

void tacacsDebugDisable(uint32_t flags)
{
    flags_f &= ~flags;
}

void tacacsDebugDisableAll()
{
    flags_f = 0;
    tty_f = 0;
}

const char *tacacsTypeName(uint8_t type)
{
    return type <= TACACS_TYPE_MAX ? TYPE_NAMES_f[type] : nullptr;
}

void tacacsPacketDebugPrint(uint32_t handle, uint32_t server, const uint8_t *packet, uint32_t length,
                            uint32_t transmit)
{
    const char direction = transmit != 0 ? 'T' : 'R';
    if ((flags_f & TACACS_DEBUG_PKT) != 0) {
        utlPrint(handle, "\r\nTACACS raw PKT %cx: Server:%I \r\n", direction, server, 0u);
        utlPrint(handle, "  %Hs\r\n", packet, shownLength_f(packet, length));
    }
    tacacsPacketT decoded{};
    if ((flags_f & TACACS_DEBUG_DECODE) != 0 && tacacsPacketDecode(packet, length, &decoded) != 0) {
        utlPrint(handle, "\r\nTACACS DECODE PKT %cx: Server:%I \r\n", direction, server, 0u);
        decodedPrint_f(handle, packet, decoded);
    }
}

void tacacsErrorDebugPrint(uint32_t server, const char *why, const uint8_t *packet, uint32_t length)
{
    if ((flags_f & TACACS_DEBUG_ERROR) == 0)
        return;
    utlPrint(tty_f, "\r\nTACACS ERROR Rx: Server:%I \r\n", server, 0u);
    if (length >= TACACS_HEADER_SIZE)
        utlPrint(tty_f, "  Nonce       0x%H %s, PKT:\r\n", packet + 2, 2u, why);
    else
        utlPrint(tty_f, "  %s, PKT:\r\n", why);
    utlPrint(tty_f, "  %Hs\r\n", packet, shownLength_f(packet, length));
}

uint32_t tacacsDebugShow(uint32_t handle)
{
    if (flags_f == 0)
        return 0;
    utlPrint(handle, "\r\n  TACACS\r\n");
    utlPrint(handle, "  %r\r\n", '-', 76);
    utlPrint(handle, "    TACACS Debug Options:\r\n");
    if ((flags_f & TACACS_DEBUG_ALL) == TACACS_DEBUG_ALL) {
        utlPrint(handle, "      all\r\n");
        return 1;
    }
    if ((flags_f & TACACS_DEBUG_PKT) != 0)
        utlPrint(handle, "      packet\r\n");
    if ((flags_f & TACACS_DEBUG_DECODE) != 0)
        utlPrint(handle, "      decode\r\n");
    if ((flags_f & TACACS_DEBUG_ERROR) != 0)
        utlPrint(handle, "      error\r\n");
    return 1;
}
