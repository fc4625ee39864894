// The key store's inside: the file image of a key, the names of key files,
// the parsers of typed values and RSA texts, and the creation in progress.
#pragma once

#include <cstdint>

#include "encoint.h"
#include "encokey.h"

static_assert(ENCO_KEY_RECORD_BYTES == ENCO_BUFFER_BYTES);

// --------------------------------------------------------------- images

// The key's file image (header for its version, body big-endian) into
// `out` of `size` bytes: the image's length, 0 when the record does not
// hold together or does not fit.
uint32_t encoKeyImageEncode(const encoKeyRecordT *record, uint8_t *out, uint32_t size);
// The body length a header asks for: 1444 for RSA private, 524 for RSA
// public, the key length for the secret types when it suits the type; 0 for
// an unknown type or a length the type cannot have.
uint32_t encoKeyBodyLength(uint32_t type, uint32_t keyLength);
// A whole file image into the record: 1, or 0 (record cleared) when the
// image is not a key: a bad version, type or length, a body that is short,
// word counts beyond their arrays or a modulus that disagrees with the key
// length. Bytes past the body are refused.
uint32_t encoKeyImageDecode(const uint8_t *image, uint32_t length, encoKeyRecordT *record);

// ---------------------------------------------------------------- names

// "flash:enc12.ukf" for key 12 on device 1 (nvs for 2) into `name` of at
// least ENCO_KEY_NAME_SIZE bytes.
inline constexpr uint32_t ENCO_KEY_NAME_SIZE = 24;
void encoKeyFileName(char *name, uint32_t keyId, uint32_t device);
// The key id of a file name ("enc12.ukf", with or without a device): up to
// five digits after "enc"; 0 for anything else or an id outside 1..65535.
uint32_t encoKeyIdFromName(const char *name);

// A walk of every key file on every device, one at a time.
using encoKeyVisitT = uint32_t (*)(const encoKeyRecordT *record, uint32_t device, void *context);
// Calls `visit` for every key file that reads whole, in directory order,
// until it returns non-zero; that value, or 0 after the last file.
uint32_t encoKeyFilesWalk(encoKeyVisitT visit, void *context);

// ------------------------------------------------------------- parsers

// A typed value in hex form ("0x" and two digits a byte, CR LF skipped, at
// most 128 digits) into `out` of 64 bytes: 1 and the bytes, 0 for a bad
// digit, too many or an odd count.
inline constexpr uint32_t ENCO_KEY_HEX_DIGITS_MAX = 128;
uint32_t encoKeyHexValueParse(const char *text, uint32_t length, uint8_t *out, uint32_t *count);
// A typed value in key group form (14 characters per 8 bytes, check symbol
// last): 1 and the bytes; 0 when a character or a check symbol is wrong or
// the text is not whole groups.
inline constexpr uint32_t ENCO_KEY_GROUP_CHARS = 14;
uint32_t encoKeyGroupParse(const char *text, uint32_t length, uint8_t *out, uint32_t outSize, uint32_t *count);

// RSA public key texts: the text of the key's public part in `format` into
// `out` of `size` bytes (its length, 0 when it does not fit); and a text
// read back into a public key body (1, or 0 for any fault: the body cleared).
uint32_t encoKeyTextFormat(const encoKeyRsaBodyT *key, uint32_t format, uint32_t publicOnly, uint8_t *out,
                           uint32_t size);
uint32_t encoKeyTextParse(const uint8_t *text, uint32_t length, uint32_t format, encoKeyRsaBodyT *key);

// ------------------------------------------------------------ creation

// The key bytes a DES or triple-DES type takes; 0 for any other type.
uint32_t encoKeySecretLength(uint32_t type);
// Refuses a creation when the key's file exists or a creation is in
// progress (the message printed): 1 refused, 0 go on.
uint32_t encoKeyCreateRefused(uint32_t handle, uint32_t keyId);
// A new key's header from the command's arguments.
void encoKeyHeaderFill(encoKeyRecordT *record, const encoKeyArgsT *args, uint32_t type);
// Sets the digest and writes a created key on flash, with its message.
void encoKeyCreatedWrite(uint32_t handle, encoKeyRecordT *record);

// ------------------------------------------------------ creation state

struct encoKeyStoreT {
    uint32_t creating;       // non-zero while a key is being created
    uint32_t keyId;
    uint32_t type;
    encoKeyRecordT *record;  // the record buffer of an RSA generation
    uint32_t handle;         // the session that started it
};
extern encoKeyStoreT encoKeyStore_g;

// Clears a record buffer whole and gives it back to the pool (null does nothing).
void encoKeyRecordFree(encoKeyRecordT *record);
// A cleared record buffer from the pool.
encoKeyRecordT *encoKeyRecordGet();
