// The confirmation (Conf) that closes an enrollment or key update: a NULL
// body under the same protection as the request, echoing the answer's
// sender nonce as recipNonce.
#include "pkienco.h"
#include "pkimsgint.h"

namespace {

constexpr uint8_t NULL_BODY[] = {0x05, 0x00};

void confProtected_f(uint32_t reference, uint32_t result, encoPacketT *message, encoPacketT *signature)
{
    pkimRequestT *request = pkimsgSignedRequest(reference, result, message, signature, "CreateConfEncoCallback");
    if (request != nullptr)
        pkimsgSignatureFinish(request, message, signature);
}

}  // namespace

void CreateConf(pkimRequestT *request, pkimsgDoneFnT done)
{
    request->msg.done = done;
    pkimsgHeaderT header = pkimsgHeaderOf(request, pkimsgHeaderKindT::CONF);
    header.recipNonce = request->msg.recipientNonceSet != 0 ? request->msg.recipientNonce : nullptr;
    if (request->protection != PKIM_PROTECTION_SIGNATURE) {
        pkimsgMacFinish(request, header, PKIMSG_BODY_CONF_NUMBER, NULL_BODY, sizeof NULL_BODY);
        return;
    }
    pkimsgSignatureProtect(request, header, false, PKIMSG_BODY_CONF_NUMBER, NULL_BODY, sizeof NULL_BODY,
                           "CreateConf", "CreateConf", confProtected_f);
}
