// The end of CREATE PKI CERTIFICATE: the signature job's completion puts
// the Certificate together, shows it on the operator's terminal (PEM and
// Base64 only) and writes it to "<name>.cer" in the format asked.
#include <array>
#include <cstring>

#include "pki.h"
#include "pkimcertint.h"
#include "pkix509.h"
#include "shim_file.h"
#include "sysmod.h"
#include "utlasn1.h"
#include "utlbase64.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr char CERT_EXTENSION_f[] = ".cer";
constexpr char PEM_BEGIN_f[] = "-----BEGIN CERTIFICATE-----\r\n";
constexpr char LINE_END_f[] = "\r\n";
constexpr char PEM_END_f[] = "-----END CERTIFICATE-----\r\n";
// A 2048-bit signature and the TBSCertificate a packet can hold.
constexpr uint32_t SIGNATURE_MAX_f = 256;
constexpr uint32_t CERT_MAX_f = MONO_APP_BUFFER_USER_SIZE + 64;
constexpr uint32_t TEXT_MAX_f = CERT_MAX_f * 3 / 2 + 128;

// The signature's bytes gathered from its chain; 0 when they do not fit.
uint32_t signatureGather_f(const encoPacketT *signature, uint8_t *bytes)
{
    uint32_t count = 0;
    for (const encoPacketT *buffer = signature; buffer != nullptr; buffer = buffer->next) {
        if (count + buffer->length > SIGNATURE_MAX_f)
            return 0;
        std::memcpy(bytes + count, buffer->data, buffer->length);
        count += buffer->length;
    }
    return count;
}

// Certificate ::= SEQUENCE { tbsCertificate, signatureAlgorithm, signatureValue }.
uint32_t certificateEncode_f(uint8_t *buffer, uint32_t size, const encoPacketT *tbs, const encoPacketT *signature)
{
    std::array<uint8_t, SIGNATURE_MAX_f> signatureBytes;
    const uint32_t signatureLength = signatureGather_f(signature, signatureBytes.data());
    std::array<uint8_t, SIGNATURE_MAX_f + 8> bits;
    std::array<uint8_t, 32> algorithm;
    const uint32_t bitsLength =
        signatureLength != 0 ? utlAsn1BitStringEncode(bits.data(), bits.size(), signatureBytes.data(), signatureLength)
                             : 0;
    const uint32_t algorithmLength =
        pkiX509AlgIdEncode(algorithm.data(), algorithm.size(), PKI_X509_OID_SHA1_WITH_RSA, nullptr, 0);
    if (bitsLength == 0 || algorithmLength == 0)
        return 0;
    return utlAsn1Build(buffer, size, "{rrr}", tbs->data, tbs->length, algorithm.data(), algorithmLength,
                        bits.data(), bitsLength);
}

// The certificate in the file's format: the DER as it is, or its Base64
// text with a line break after every 64 characters, armoured for PEM. When
// the last line is full the text already ends with its line break, and the
// end marker follows it directly: a blank line before the marker makes the
// file unreadable to strict PEM readers.
uint32_t formatEncode_f(uint32_t format, const uint8_t *der, uint32_t length, char *text, uint32_t size)
{
    if (format != PKIM_FORMAT_PEM && format != PKIM_FORMAT_BASE64) {
        if (length > size)
            return 0;
        std::memcpy(text, der, length);
        return length;
    }
    uint32_t count = 0;
    if (format == PKIM_FORMAT_PEM) {
        std::memcpy(text, PEM_BEGIN_f, sizeof PEM_BEGIN_f - 1);
        count = sizeof PEM_BEGIN_f - 1;
    }
    const uint32_t trailer = format == PKIM_FORMAT_PEM ? sizeof LINE_END_f - 1 + sizeof PEM_END_f - 1 : 0;
    const uint32_t room = size - count - trailer;
    const int32_t written = utlBase64Encode(der, length, text + count, room, UTL_BASE64_LINE_PEM);
    if (written < 0)
        return 0;
    count += static_cast<uint32_t>(written);
    if (format == PKIM_FORMAT_PEM) {
        if (text[count - 1] != '\n') {
            std::memcpy(text + count, LINE_END_f, sizeof LINE_END_f - 1);
            count += sizeof LINE_END_f - 1;
        }
        std::memcpy(text + count, PEM_END_f, sizeof PEM_END_f - 1);
        count += sizeof PEM_END_f - 1;
    }
    return count;
}

void fileWrite_f(uint32_t terminal, const char *fileName, const char *bytes, uint32_t length)
{
    fileDescT *file = nullptr;
    if (fileOpen(fileName, FILE_OPEN_BINARY | FILE_OPEN_WRITE, &file, 0) != FILE_OK) {
        utlPrint(terminal, "ERROR: Can't open file \"%s\".\r\n", fileName);
        return;
    }
    const bool written = fileWrite(bytes, length, file) == FILE_OK;
    const bool closed = fileClose(file) == FILE_OK;
    if (!written || !closed) {
        utlPrint(terminal, "ERROR: Can't write to file \"%s\".\r\n", fileName);
        return;
    }
    utlPrint(terminal, "Certificate written to \"%s\".\r\n", fileName);
}

}  // namespace

void mmanCertSignDone(uint32_t, uint32_t result, encoPacketT *context, encoPacketT *signature)
{
    const mmanCertContextT info = *mmanCertContextOf(context);
    char fileName[PKIM_NAME_SIZE + sizeof CERT_EXTENSION_f];
    utlSprint(fileName, "%s%s", info.name, CERT_EXTENSION_f);
    std::array<uint8_t, CERT_MAX_f> der;
    const uint32_t derLength =
        result == 1 ? certificateEncode_f(der.data(), der.size(), context, signature) : 0;
    encoPacketChainFree(context);
    encoPacketChainFree(signature);
    if (derLength == 0) {
        utlPrint(info.terminal, "ERROR: Failed to sign certificate \"%s\".", info.name);
        return;
    }
    std::array<char, TEXT_MAX_f> text;
    const uint32_t textLength = formatEncode_f(info.format, der.data(), derLength, text.data(), text.size());
    if (textLength == 0) {
        utlPrint(info.terminal, "ERROR: Failed to sign certificate \"%s\".", info.name);
        return;
    }
    if (info.format == PKIM_FORMAT_PEM || info.format == PKIM_FORMAT_BASE64) {
        utlPrint(info.terminal, "\r\n");
        for (uint32_t index = 0; index < textLength; ++index)
            utlPrint(info.terminal, "%c", text[index]);
        utlPrint(info.terminal, "\r\n");
    }
    fileWrite_f(info.terminal, fileName, text.data(), textLength);
}
