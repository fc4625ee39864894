// The loader's message table and its printers. A stored message keeps its
// arguments as plain words; the printers read the text's conversions to
// hand each word on as the pointer or the 32-bit number it stands for.
#include "loader_msg.h"

#include <iterator>
#include <type_traits>

#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr const char *messages_f[] = {
    /* 256 */ "No Error",
    /* 257 */ "TFTP server address required",
    /* 258 */ "Load already in progress",
    /* 259 */ "The existing file must be deleted before overwriting",
    /* 260 */ "File not found by TFTP server",
    /* 261 */ "No response was received from the %s server",
    /* 262 */ "Insufficient memory space for file",
    /* 263 */ "Invalid destination for release or patch file",
    /* 264 */ "File header invalid",
    /* 265 */ "File trailer invalid",
    /* 266 */ "File contents invalid",
    /* 267 */ "File not intended for this router model",
    /* 268 */ "Error in S record format",
    /* 269 */ "File load from TFTP server %I has begun",
    /* 270 */ "File transfer successfully completed",
    /* 271 */ "Write to file failed",
    /* 272 */ "Write to file failed",
    /* 273 */ "File transfer failed with TFTP error %u, %s",
    /* 274 */ "Internal error: %s",
    /* 275 */ "At least one of SERVER, FILE, DELAY and DESTINATION required",
    /* 276 */ "Loader module reset, active transfers aborted",
    /* 277 */ "Delay until load start is longer than two minutes",
    /* 278 */ "TFTP open failed",
    /* 279 */ "NVS configuration was absent or damaged, and had to be recreated",
    /* 280 */ "Invalid file name \"%W\"",
    /* 281 */ "Parameter %s not specified in default config or command",
    /* 282 */ "No load in progress, nothing to reset",
    /* 283 */ "Patch %s not found",
    /* 284 */ "No patches found",
    /* 285 */ "Patch directory not found or corrupt",
    /* 286 */ "The specified asyn is not valid",
    /* 287 */ "The specified file type can't be uploaded",
    /* 288 */ "The specified file was not found on the system",
    /* 289 */ "File skipped %s",
    /* 290 */ "File %s, transferred successfully",
    /* 291 */ "ZMODEM, the sending host has closed the connection\r\nor is not responding",
    /* 292 */ "Upload, a file error occurred reading the file",
    /* 293 */ "ZMODEM, session over",
    /* 294 */ "ZMODEM, the receiving host has closed the connection\r\nor is not responding",
    /* 295 */ "The specified method is not supported",
    /* 296 */ "The destination device is not present",
    /* 297 */ "Load not started : %s",
    /* 298 */ "Load aborted : %s",
    /* 299 */ "The specified method is not support for file uploads",
    /* 300 */ "Parameter %s not valid with %s",
    /* 301 */ "IP name server not set",
    /* 302 */ "Load aborted : Connection with HTTP server lost",
    /* 303 */ "Multiple files were returned in response to the load request",
    /* 304 */ "The specified file type can't be used with the requested attribute",
    /* 305 */ "Flash is currently busy, please try the load again later",
    /* 306 */ "Failed to obtain ENCO resources for the HTTPS load",
    /* 307 */ nullptr,
    /* 308 */ "Load initiated",
    /* 309 */ "Load initiated, with delay",
    /* 310 */ "Upload initiated",
    /* 311 */ "Failed to open file %s",
    /* 312 */ "%s does not support file loading to bootblock",
    /* 313 */ "Insufficient space to write file",
    /* 314 */ "Failed to perform file open",
    /* 315 */ "%s does not support file loading to bootblock",
};
static_assert(std::size(messages_f) == LOADER_MSG_LAST - UTL_MSG_MODULE_BASE + 1, "one entry per number");

void install_f()
{
    if (utlMsgModuleTables_g[LOADER_MODULE_ID].empty())
        utlMsgModuleTableSet(LOADER_MODULE_ID, utlMsgTableT(messages_f, std::size(messages_f)));
}

constexpr uint32_t ARGUMENTS = 3;

// Bit n set: argument n is a text. Only the first three arguments count.
uint32_t textMask_f(const char *format)
{
    uint32_t mask = 0;
    uint32_t slot = 0;
    auto take = [&](bool text) {
        if (slot < ARGUMENTS && text)
            mask |= 1u << slot;
        ++slot;
    };
    for (const char *at = format; *at != 0 && slot < ARGUMENTS; ++at) {
        if (*at != '%' || at[1] == 0)
            continue;
        const char letter = *++at;
        switch (letter) {
        case 's': case 'z': case 'k':
            take(true);
            break;
        case 'w':
            take(true), take(false);
            break;
        case 'W':
            take(true), take(false), take(false);
            break;
        case 'I':
            if (at[1] == '6') {
                ++at;
                take(true);
            } else {
                take(false), take(false);
            }
            break;
        case 'u': case 'c': case 'y': case 'm': case 'C':
            take(false);
            break;
        case 'U': case 'V': case 'd': case 'o': case 'x': case 'X': case 'Y': case 'r': case 'M':
            take(false), take(false);
            break;
        default:
            break;
        }
    }
    return mask;
}

template <bool text>
std::conditional_t<text, const char *, uint32_t> as_f(uintptr_t word)
{
    if constexpr (text)
        return reinterpret_cast<const char *>(word);
    else
        return static_cast<uint32_t>(word);
}

template <uint32_t mask>
void print_f(utlPrintHandleT handle, utlMsgCodeT code, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    utlMsgPrint(handle, code, as_f<(mask & 1) != 0>(a1), as_f<(mask & 2) != 0>(a2), as_f<(mask & 4) != 0>(a3));
}

template <uint32_t mask>
uint32_t text_f(char *buffer, uint32_t size, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    return utlSnprint(buffer, size, format, as_f<(mask & 1) != 0>(a1), as_f<(mask & 2) != 0>(a2),
                      as_f<(mask & 4) != 0>(a3));
}

using printT = void (*)(utlPrintHandleT, utlMsgCodeT, uintptr_t, uintptr_t, uintptr_t);
using textT = uint32_t (*)(char *, uint32_t, const char *, uintptr_t, uintptr_t, uintptr_t);

constexpr printT printers_f[] = {print_f<0>, print_f<1>, print_f<2>, print_f<3>,
                                 print_f<4>, print_f<5>, print_f<6>, print_f<7>};
constexpr textT texts_f[] = {text_f<0>, text_f<1>, text_f<2>, text_f<3>,
                             text_f<4>, text_f<5>, text_f<6>, text_f<7>};

}  // namespace

void loaderMsgPrint(utlPrintHandleT handle, uint32_t severity, uint32_t number, uintptr_t a1, uintptr_t a2,
                    uintptr_t a3)
{
    install_f();
    const utlMsgCodeT code = utlMsgCodeMake(severity, LOADER_MODULE_ID, number);
    printers_f[textMask_f(utlMsgTextGet(code))](handle, code, a1, a2, a3);
}

uint32_t loaderMsgText(char *buffer, uint32_t size, uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    install_f();
    const char *format = utlMsgTextGet(utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, LOADER_MODULE_ID, number));
    return texts_f[textMask_f(format)](buffer, size, format, a1, a2, a3);
}

uint32_t loaderMsgSeverity(uint32_t number)
{
    switch (number) {
    case LOADER_MSG_TRANSFER_OK:
    case LOADER_MSG_INITIATED:
    case LOADER_MSG_INITIATED_DELAY:
    case LOADER_MSG_UPLOAD_INITIATED:
        return UTL_MSG_SEVERITY_INFO;
    case LOADER_MSG_LONG_DELAY:
    case LOADER_MSG_NO_PATCHES:
        return UTL_MSG_SEVERITY_WARNING;
    default:
        return UTL_MSG_SEVERITY_ERROR;
    }
}
