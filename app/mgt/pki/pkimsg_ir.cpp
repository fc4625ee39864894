// The initialization request (IR) of an enrollment: a CertRequest for the
// request's key pair with its proof of possession, protected by the
// password-based MAC of the secret value shared with the authority.
#include "pkienco.h"
#include "pkimsgint.h"
#include "shell_cmd_system_settings.h"
#include "utlasn1.h"

namespace {

constexpr uint8_t INTEGER_ZERO[] = {0x00};
constexpr uint8_t INTEGER_ONE[] = {0x01};

void irSigned_f(uint32_t reference, uint32_t result, encoPacketT *message, encoPacketT *signature)
{
    uint8_t *body = nullptr;
    uint32_t bodyLength = 0;
    pkimRequestT *request =
        pkimsgSignedBody(reference, result, message, signature, "CreateIrEncoCallback", &body, &bodyLength);
    if (request == nullptr)
        return;
    pkimsgMacFinish(request, pkimsgHeaderOf(request, pkimsgHeaderKindT::REQUEST), PKIMSG_BODY_IR_NUMBER, body,
                    bodyLength);
}

}  // namespace

uint32_t pkimsgPublicationControl(uint8_t *buffer, uint32_t size)
{
    uint8_t oid[UTL_ASN1_OID_MAX];
    const uint32_t oidLength = utlAsn1OidCopy(oid, PKIMSG_OID_PUBLICATION_INFO);
    return utlAsn1Build(buffer, size, "{o{i}}", oid, oidLength, INTEGER_ONE, 1u);
}

void CreateIR(pkimRequestT *request, pkimsgDoneFnT done)
{
    request->msg.done = done;
    uint8_t *key = pkiEncoKeyLoad(request->keyPair, PKI_ENCO_KEY_PRIVATE);
    if (key == nullptr) {
        PKIMSG_ERROR(" CreateIR: KeyNotFound. Req: %s", request->name);
        pkimsgFail(request);
        return;
    }
    uint8_t templateKey[640];
    const uint32_t templateKeyLength =
        pkimsgTemplateKey(templateKey, sizeof templateKey, reinterpret_cast<const encoKeyRsaBodyT *>(key));
    uint8_t control[64];
    const uint32_t controlLength = pkimsgPublicationControl(control, sizeof control);

    // subject is an explicit [5] around the Name (Name is a CHOICE).
    uint8_t name[1024];
    uint8_t subject[1040];
    uint32_t subjectLength = 0;
    const utlAsn1DnAttrT *systemName = sysDistNameGet();
    if (request->insertSubject != 0 && systemName != nullptr) {
        const uint32_t nameLength = utlAsn1DnEncode(name, sizeof name, systemName);
        if (nameLength != 0)
            subjectLength = pkiX509TaggedEncode(subject, sizeof subject, 5, name, nameLength, 1);
    }
    uint8_t *certReq = pkimsgArea(0);
    uint32_t certReqLength = 0;
    if (templateKeyLength != 0 && controlLength != 0) {
        certReqLength = subjectLength != 0
                            ? utlAsn1Build(certReq, PKIMSG_AREA_SIZE, "{i{rr}{r}}", INTEGER_ZERO, 1u, subject,
                                           subjectLength, templateKey, templateKeyLength, control, controlLength)
                            : utlAsn1Build(certReq, PKIMSG_AREA_SIZE, "{i{r}{r}}", INTEGER_ZERO, 1u, templateKey,
                                           templateKeyLength, control, controlLength);
    }
    if (certReqLength == 0) {
        pkiEncoKeyFree(key);
        pkimsgFail(request);
        return;
    }
    if (!pkimsgSignStart(request, certReq, certReqLength, key, irSigned_f)) {
        PKIMSG_ERROR("  CreateIr: Enco Fail. Req: %s", request->name);
        pkimsgFail(request);
    }
}
