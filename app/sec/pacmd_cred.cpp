// The rules a port's own supplicant credentials follow under ENABLE and
// SET PORTAUTH PORT: OTP needs both, the two come and go together, and a
// password is long enough for its method.
#include <cstring>

#include "pacmdint.h"

namespace {

constexpr uint32_t OTP_PASSWORD_MIN = 10;
constexpr uint32_t STANDARD_PASSWORD_MIN = 6;

}  // namespace

bool paCmdCredentialsPairCheck(const cmdContextT *context, const paCmdParamsT *block, bool enable)
{
    const bool user = paCmdGiven(block, PA_P_USERNAME);
    const bool password = paCmdGiven(block, PA_P_PASSWORD);
    // (a) OTP needs both, neither empty.
    if (paCmdGiven(block, PA_P_METHOD) && paCmdValue(block, PA_P_METHOD) == PA_METHOD_OTP &&
        (!user || !password || block->userName[0] == '\0' || block->password[0] == '\0')) {
        paCmdError(context, PA_MSG_OTP_CREDENTIALS);
        return false;
    }
    // (b) under ENABLE, where the method is known before any port.
    if (enable && !paCmdCredentialsMethodCheck(context, block, PA_METHOD_STANDARD, false))
        return false;
    // (c) one without the other.
    if (user != password) {
        paCmdError(context, PA_CMN_REQUIRED, "USERNAME or PASSWORD");
        return false;
    }
    // (d) one empty and the other not.
    if (user && (block->userName[0] == '\0') != (block->password[0] == '\0')) {
        paCmdError(context, enable ? PA_MSG_BLANK_TOGETHER : PA_MSG_CLEAR_TOGETHER);
        return false;
    }
    // (e) under ENABLE.
    return !enable || paCmdCredentialsMethodCheck(context, block, PA_METHOD_STANDARD, true);
}

bool paCmdCredentialsMethodCheck(const cmdContextT *context, const paCmdParamsT *block, uint32_t storedMethod,
                                 bool length)
{
    const uint32_t method = paCmdGiven(block, PA_P_METHOD) ? paCmdValue(block, PA_P_METHOD) : storedMethod;
    const bool otp = method == PA_METHOD_OTP;
    if (!length) {
        if (paCmdGiven(block, PA_P_ENCRYPTION) && !otp) {
            paCmdError(context, PA_MSG_ENCRYPTION_OTP);
            return false;
        }
        return true;
    }
    const uint32_t minimum = otp ? OTP_PASSWORD_MIN : STANDARD_PASSWORD_MIN;
    const size_t size = std::strlen(block->password);
    if (paCmdGiven(block, PA_P_PASSWORD) && size != 0 && size < minimum) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_MSG_PASSWORD_SHORT, otp ? "OTP" : "STANDARD", minimum);
        return false;
    }
    return true;
}
