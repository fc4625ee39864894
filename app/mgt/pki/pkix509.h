// X.509 certificates and CRLs: parse handles over the ASN.1 element tree,
// field getters, PEM and bare base64 to DER, and the small DER encoders the
// management protocol builds its requests with.
//
// Certificates and CRLs come from peers and files: every length read from
// DER is checked against the bytes present and against the size of the
// field it goes into; a value longer than its field is an error (the getter
// answers 0), never cut. Getters answer 1 when the field was found and
// decoded, else 0; an out critical flag is written only when the extension
// carries the BOOLEAN.
//
// Everything here runs on the main loop or on the command processor thread
// while the main loop waits for it; there is no locking. A certificate whose
// DER lies in several buffers is parsed in one static work area: its handle
// must be released before the next such parse (a second one is refused
// while the first is held).
#pragma once

#include <cstdint>

#include "encokey.h"
#include "utlasn1.h"
#include "utldate.h"
#include "utlpkt.h"

// Field sizes: the caller's out buffers hold at least this many bytes.
inline constexpr uint32_t PKI_X509_SERIAL_MAX = 64;
inline constexpr uint32_t PKI_X509_SIGNATURE_MAX = 257;
inline constexpr uint32_t PKI_X509_EXTENSION_MAX = 64;   // key ids, keyUsage, alt names
inline constexpr uint32_t PKI_X509_DIRNAME_MAX = 384;    // a directoryName alt name
inline constexpr uint32_t PKI_X509_CERT_WORK_MAX = 5000; // a certificate in several buffers
inline constexpr uint32_t PKI_X509_CRL_ENTRY_MAX = 2068; // one revoked entry's content
// Parse handles that may be held at once.
inline constexpr uint32_t PKI_X509_HANDLES = 16;

// Known-identifier indexes (rows of utlAsn1OidTable_g) used here.
inline constexpr uint32_t PKI_X509_OID_RSA_ENCRYPTION = 2;
inline constexpr uint32_t PKI_X509_OID_MD5_WITH_RSA = 5;
inline constexpr uint32_t PKI_X509_OID_SHA1_WITH_RSA = 6;
inline constexpr uint32_t PKI_X509_OID_MD5 = 33;
inline constexpr uint32_t PKI_X509_OID_SUBJ_KEY_ID = 0x2b;
inline constexpr uint32_t PKI_X509_OID_KEY_USAGE = 0x2c;
inline constexpr uint32_t PKI_X509_OID_SUBJ_ALT_NAME = 0x2e;
inline constexpr uint32_t PKI_X509_OID_BASIC_CONSTRAINTS = 0x30;
inline constexpr uint32_t PKI_X509_OID_CRL_REASON = 0x32;
inline constexpr uint32_t PKI_X509_OID_AUTH_KEY_ID = 0x3d;
inline constexpr uint32_t PKI_X509_OID_SHA1 = 78;

// GeneralName kinds pkiX509SubjAltNameGet finds.
inline constexpr uint32_t PKI_X509_ALT_RFC822 = 1;
inline constexpr uint32_t PKI_X509_ALT_DNS = 2;
inline constexpr uint32_t PKI_X509_ALT_DIRNAME = 4;
inline constexpr uint32_t PKI_X509_ALT_IP = 7;

// The RSA public key record: the first 524 bytes of encoKeyRsaBodyT
// (imported word 0, modulus count and 64 words, exponent count and 64 words,
// least significant word first). The decoder clears exactly these bytes
// before filling them, so equal keys give byte-equal records; the key
// fingerprint is the SHA-1 of them.
inline constexpr uint32_t PKI_X509_RSA_KEY_RECORD_SIZE = ENCO_KEY_BODY_RSA_PUBLIC;

// A parse handle (from the unit's own free list). Read only through the
// getters below.
struct pkiX509T {
    const switchPktT *chain;   // the DER, the caller's; CRLs are read through it
    utlAsn1NodeT *root;        // the element tree
    uint32_t inWorkArea;       // 1: the tree points into the certificate work area
    uint32_t isCrl;
    // CRLs: where the parts past the revoked list lie in the chain.
    uint32_t crlTbsOffset;     // tbsCertList, tag included
    uint32_t crlTbsLength;     // its whole encoding
    uint32_t crlRevokedOffset; // content of revokedCertificates; 0 when absent
    uint32_t crlRevokedLength;
    uint32_t crlSigAlgOffset;  // signatureAlgorithm element, tag included
    uint32_t crlSigAlgLength;
    uint32_t crlSignatureOffset;  // signatureValue element, tag included
    uint32_t crlSignatureLength;
    pkiX509T *nextFree;
};

// Creates the free list of parse handles; PKI start-up calls it once.
void pkiX509Init();

// --- Certificates -------------------------------------------------------------
// The handle, or nullptr (a "PKI_X509:" diagnostic on handle 16 names the
// first element that was wrong). The chain stays the caller's and must live
// as long as the handle.
pkiX509T *pkiX509CertParse(const switchPktT *der);
// Releases the tree and the handle; nullptr is ignored.
void pkiX509CertFree(pkiX509T *handle);

// The encoded version (0 = v1), 0 when absent.
uint32_t pkiX509VersionGet(const pkiX509T *handle, uint32_t *version);
// The serial number's magnitude (a leading zero octet dropped), at most
// PKI_X509_SERIAL_MAX bytes.
uint32_t pkiX509SerialGet(const pkiX509T *handle, uint8_t *serial, uint32_t *length);
// The names appended to a list made by utlAsn1DnAlloc (pkiX509NameDecode).
uint32_t pkiX509IssuerGet(const pkiX509T *handle, utlAsn1DnAttrT *list);
uint32_t pkiX509SubjectGet(const pkiX509T *handle, utlAsn1DnAttrT *list);
// UTCTime or GeneralizedTime; other tags fail.
uint32_t pkiX509NotBeforeGet(const pkiX509T *handle, utlDateTimeT *time);
uint32_t pkiX509NotAfterGet(const pkiX509T *handle, utlDateTimeT *time);
// The subjectPublicKeyInfo algorithm's known-identifier index.
uint32_t pkiX509PublicKeyAlgGet(const pkiX509T *handle, uint32_t *index);
// The RSA key record for algorithm `index` (rsaEncryption only); writes the
// first PKI_X509_RSA_KEY_RECORD_SIZE bytes of `key` and nothing else.
uint32_t pkiX509PublicKeyGet(const pkiX509T *handle, encoKeyRsaBodyT *key, uint32_t index);
// The outer signatureAlgorithm's index.
uint32_t pkiX509SignatureAlgGet(const pkiX509T *handle, uint32_t *index);
// The signatureValue bits as the BIT STRING decoder gives them, at most
// PKI_X509_SIGNATURE_MAX bytes.
uint32_t pkiX509SignatureGet(const pkiX509T *handle, uint8_t *signature, uint32_t *length);
// A copy of the whole tbsCertificate element (tag, length, content) into
// `buffer` of `size` bytes; 0 when it does not fit.
uint32_t pkiX509TbsGet(const pkiX509T *handle, uint8_t *buffer, uint32_t size, uint32_t *length);

// Extensions; the out bytes hold PKI_X509_EXTENSION_MAX bytes (a
// directoryName PKI_X509_DIRNAME_MAX).
uint32_t pkiX509AuthKeyIdGet(const pkiX509T *handle, uint8_t *id, uint32_t *length,
                             uint32_t *critical);
uint32_t pkiX509SubjKeyIdGet(const pkiX509T *handle, uint8_t *id, uint32_t *length,
                             uint32_t *critical);
// cA flag and path length (-1: no constraint). cA is DEFAULT FALSE: an
// empty SEQUENCE reads as cA 0, path -1.
uint32_t pkiX509BasicConstraintsGet(const pkiX509T *handle, uint32_t *ca, int32_t *pathLength,
                                    uint32_t *critical);
// The keyUsage bits as the BIT STRING decoder gives them (a non-zero
// unused-bits octet kept as the first byte).
uint32_t pkiX509KeyUsageGet(const pkiX509T *handle, uint8_t *bits, uint32_t *length,
                            uint32_t *critical);
// The content of the first GeneralName of `kind` (PKI_X509_ALT_*); for a
// directoryName the DER Name, for utlAsn1DnDecode.
uint32_t pkiX509SubjAltNameGet(const pkiX509T *handle, uint32_t kind, uint8_t *bytes,
                               uint32_t *length, uint32_t *critical);
// The content of the index-th (from 0) GeneralName of `kind` (0: of any
// kind) into `bytes` of `size`: 1 copied, 2 present but longer than `size`
// (only its length written), 0 no such entry or no subjectAltName.
uint32_t pkiX509SubjAltNameAt(const pkiX509T *handle, uint32_t kind, uint32_t index, uint8_t *bytes,
                              uint32_t size, uint32_t *length);

// --- CRLs -----------------------------------------------------------------------
// The handle keeping the chain, or nullptr (diagnostic as above). The
// elements before the revoked list must lie in the first buffer; the rest
// is read through the chain. The chain stays the caller's.
pkiX509T *pkiX509CrlParse(const switchPktT *der);
void pkiX509CrlFree(pkiX509T *handle);

// 1 for a v1 CRL (no version field), else the encoded value plus one.
uint32_t pkiX509CrlVersionGet(const pkiX509T *handle, uint32_t *version);
uint32_t pkiX509CrlIssuerGet(const pkiX509T *handle, utlAsn1DnAttrT *list);
uint32_t pkiX509CrlThisUpdateGet(const pkiX509T *handle, utlDateTimeT *time);
// Fails when nextUpdate is absent.
uint32_t pkiX509CrlNextUpdateGet(const pkiX509T *handle, utlDateTimeT *time);
uint32_t pkiX509CrlSignatureAlgGet(const pkiX509T *handle, uint32_t *index);
// The signatureValue bits, at most PKI_X509_SIGNATURE_MAX bytes.
uint32_t pkiX509CrlSignatureGet(const pkiX509T *handle, uint8_t *signature, uint32_t *length);
// Where the whole tbsCertList element lies in the chain, for a signature
// check (copy it out with pkiX509ChainCopy).
uint32_t pkiX509CrlTbsGet(const pkiX509T *handle, uint32_t *offset, uint32_t *length);
// Revoked entries (0 when the list is absent).
uint32_t pkiX509CrlCountGet(const pkiX509T *handle, uint32_t *count);
// 1 and the 0-based index of the first entry whose serial magnitude equals
// the given one.
uint32_t pkiX509CrlSerialFind(const pkiX509T *handle, const uint8_t *serial, uint32_t length,
                              uint32_t *index);
// Entry `index`: serial magnitude (PKI_X509_SERIAL_MAX bytes), revocation
// date and cRLReason code (0 when none).
uint32_t pkiX509CrlEntryGet(const pkiX509T *handle, uint32_t index, uint8_t *serial,
                            uint32_t *length, utlDateTimeT *revocationDate, uint32_t *reason);

// --- Conversion and decoding ----------------------------------------------------
// PEM (CERTIFICATE, X509 CERTIFICATE, CERTIFICATE REQUEST, X509 CRL) or
// bare base64 into a new chain of DER; other data (DER) comes back as it
// is (cut to the body after a marker). Owns its input: frees it whenever it
// does not hand it back. nullptr for a marker without a later "-", broken
// base64, or no buffers.
switchPktT *pkiX509PemDecode(switchPktT *data);
// An AlgorithmIdentifier element (header included) within `available`
// bytes: its OID's index and its parameters element (nullptr and 0 when
// absent or NULL). 0 when the OID is not in the table.
uint32_t pkiX509AlgIdDecode(const uint8_t *element, uint32_t available, uint32_t *index,
                            const uint8_t **parameters, uint32_t *parameterLength);
// A Name element: every RDN (exactly one attribute each) appended to the
// list; 1 when all decoded. An empty Name gives an empty list.
uint32_t pkiX509NameDecode(const uint8_t *element, uint32_t available, utlAsn1DnAttrT *list);
// A subjectPublicKey BIT STRING element into the RSA key record; 0 for an
// algorithm other than rsaEncryption or numbers over 2048 bits.
uint32_t pkiX509RsaKeyDecode(const uint8_t *element, uint32_t available, uint32_t index,
                             encoKeyRsaBodyT *key);
// Copies count bytes from offset of the chain's data; 0 when the chain ends first.
uint32_t pkiX509ChainCopy(uint8_t *destination, const switchPktT *chain, uint32_t offset,
                          uint32_t count);
// The chain's data length (the first buffer's total, or the sum of the
// buffers when that is not set).
uint32_t pkiX509ChainLength(const switchPktT *chain);

// --- Encoders ---------------------------------------------------------------------
// Each writes one element into `buffer` of `size` bytes and answers its
// total length, 0 when it does not fit or an argument is out of range.

// SEQUENCE { OID, the parameters element or NULL }.
uint32_t pkiX509AlgIdEncode(uint8_t *buffer, uint32_t size, uint32_t index,
                            const uint8_t *parameters, uint32_t parameterLength);
// BIT STRING { SEQUENCE { INTEGER modulus, INTEGER exponent } } for rsaEncryption.
uint32_t pkiX509RsaKeyEncode(uint8_t *buffer, uint32_t size, const encoKeyRsaBodyT *key,
                             uint32_t index);
// INTEGER of the value's significant bytes.
uint32_t pkiX509IntegerEncode(uint8_t *buffer, uint32_t size, uint32_t value);
// SEQUENCE of one SET { SEQUENCE { OID, PrintableString } } per attribute
// in list order; 0 for an empty list or one over 8 attributes.
uint32_t pkiX509NameEncode(uint8_t *buffer, uint32_t size, const utlAsn1DnAttrT *list);
// A context-specific element [tagNumber] around the bytes.
uint32_t pkiX509TaggedEncode(uint8_t *buffer, uint32_t size, uint32_t tagNumber,
                             const uint8_t *bytes, uint32_t length, uint32_t constructed);
