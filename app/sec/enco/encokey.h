// The engine's key store: the switch's user keys, one key per file on flash
// ("flash:enc<id>.ukf", key ids 1..65535): DES and triple-DES keys, general
// secrets and RSA public and private keys. The files hold the key material
// itself and the store keeps no other copy. Other modules look keys up by id,
// RSA modulus, address or digest; the ENCO commands create, import, export,
// change, destroy, list and show them through the operations at the end.
//
// Every record here lives in one pool buffer (ENCO_KEY_RECORD_BYTES) owned by
// the caller. Secret bodies are never printed; a buffer that held a whole key
// is cleared before it goes back to the pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "enco.h"

inline constexpr uint32_t ENCO_KEY_ID_MAX = 65535;
// A key record's buffer: one pool buffer's user area.
inline constexpr uint32_t ENCO_KEY_RECORD_BYTES = 2068;
// Devices of a key file.
inline constexpr uint32_t ENCO_KEY_DEVICE_FLASH = 1;
inline constexpr uint32_t ENCO_KEY_DEVICE_NVS = 2;

// Key types.
inline constexpr uint32_t ENCO_KEY_TYPE_DES = 0;
inline constexpr uint32_t ENCO_KEY_TYPE_3DES2KEY = 1;
inline constexpr uint32_t ENCO_KEY_TYPE_3DESINNER = 2;
inline constexpr uint32_t ENCO_KEY_TYPE_3DESOUTER = 3;
inline constexpr uint32_t ENCO_KEY_TYPE_RSA_PUBLIC = 4;
inline constexpr uint32_t ENCO_KEY_TYPE_RSA_PRIVATE = 5;
inline constexpr uint32_t ENCO_KEY_TYPE_GENERAL = 6;
inline constexpr uint32_t ENCO_KEY_TYPE_AES128 = 7;
inline constexpr uint32_t ENCO_KEY_TYPE_AES192 = 8;
inline constexpr uint32_t ENCO_KEY_TYPE_AES256 = 9;
inline constexpr uint32_t ENCO_KEY_TYPE_COUNT = 10;

// Address families of a key's header.
inline constexpr uint32_t ENCO_KEY_FAMILY_IPV4 = 4;
inline constexpr uint32_t ENCO_KEY_FAMILY_IPV6 = 6;

// Text formats of RSA public keys (the FORMAT keyword).
inline constexpr uint32_t ENCO_KEY_FORMAT_SSH = 1;
inline constexpr uint32_t ENCO_KEY_FORMAT_VYX = 2;
inline constexpr uint32_t ENCO_KEY_FORMAT_HEX = 3;
inline constexpr uint32_t ENCO_KEY_FORMAT_PKCS = 4;

// File layout: a version-0 file has the 64-byte header, a version-1 file the
// 84-byte one; in memory every key has the 84-byte header.
inline constexpr uint32_t ENCO_KEY_HEADER_V0 = 64;
inline constexpr uint32_t ENCO_KEY_HEADER_V1 = 84;
inline constexpr uint32_t ENCO_KEY_FILE_MAX = 102400;
inline constexpr uint32_t ENCO_KEY_DESCRIPTION_SIZE = 28;
inline constexpr uint32_t ENCO_KEY_DESCRIPTION_MAX = 24;
inline constexpr uint32_t ENCO_KEY_BODY_RSA_PUBLIC = 524;
inline constexpr uint32_t ENCO_KEY_BODY_RSA_PRIVATE = 1444;
inline constexpr uint32_t ENCO_KEY_BODY_MAX = ENCO_KEY_RECORD_BYTES - ENCO_KEY_HEADER_V1;
inline constexpr uint32_t ENCO_KEY_GENERAL_MIN = 2;
inline constexpr uint32_t ENCO_KEY_GENERAL_MAX = 64;
// RSA moduli the store creates and imports, in bits.
inline constexpr uint32_t ENCO_KEY_RSA_BITS_MIN = 256;
inline constexpr uint32_t ENCO_KEY_RSA_BITS_MAX = 2048;
inline constexpr uint32_t ENCO_KEY_RSA_WORDS = 64;
inline constexpr uint32_t ENCO_KEY_RSA_HALF_WORDS = 32;

// An RSA key body: big numbers as a word count and a fixed array of words,
// least significant first. Words beyond a count carry no meaning.
struct encoKeyRsaBodyT {
    uint32_t imported;  // 1 for an imported public key
    uint32_t nCount;
    uint32_t n[ENCO_KEY_RSA_WORDS];
    uint32_t eCount;
    uint32_t e[ENCO_KEY_RSA_WORDS];
    // A private key only.
    uint32_t dCount;
    uint32_t d[ENCO_KEY_RSA_WORDS];
    uint32_t pCount;
    uint32_t p[ENCO_KEY_RSA_HALF_WORDS];
    uint32_t qCount;
    uint32_t q[ENCO_KEY_RSA_HALF_WORDS];
    uint32_t dpCount;  // d mod (p - 1)
    uint32_t dp[ENCO_KEY_RSA_HALF_WORDS];
    uint32_t dqCount;  // d mod (q - 1)
    uint32_t dq[ENCO_KEY_RSA_HALF_WORDS];
    uint32_t qinvCount;  // q^-1 mod p
    uint32_t qinv[ENCO_KEY_RSA_HALF_WORDS];
};
static_assert(offsetof(encoKeyRsaBodyT, dCount) == ENCO_KEY_BODY_RSA_PUBLIC);
static_assert(sizeof(encoKeyRsaBodyT) == ENCO_KEY_BODY_RSA_PRIVATE);

// A key: the fields of the file's header at their file offsets, in host
// order (the file holds them big-endian), then the body. Fills one pool
// buffer exactly.
struct encoKeyRecordT {
    uint32_t version;
    uint32_t keyId;
    uint32_t type;
    uint32_t keyLength;  // bytes, or modulus bits for the RSA types
    uint32_t reserved1;
    char description[ENCO_KEY_DESCRIPTION_SIZE];  // NUL-terminated, at most 24 characters
    uint32_t digest;
    uint32_t module;     // owning module id, 0 none
    uint32_t ipv4;       // 0 none
    uint32_t reserved2;
    uint32_t family;     // ENCO_KEY_FAMILY_*
    uint8_t ipv6[16];    // all zero for none
    union {
        uint8_t bytes[ENCO_KEY_BODY_MAX];
        encoKeyRsaBodyT rsa;
    } body;
};
static_assert(offsetof(encoKeyRecordT, digest) == 48);
static_assert(offsetof(encoKeyRecordT, family) == 64);
static_assert(offsetof(encoKeyRecordT, body) == ENCO_KEY_HEADER_V1);
static_assert(sizeof(encoKeyRecordT) == ENCO_KEY_RECORD_BYTES);

// ------------------------------------------------------------ for modules

// 1 when key `keyId`'s file on flash exists and was read whole into the
// record (a pool buffer), else 0.
uint32_t encoUserKeyGet(uint32_t keyId, encoKeyRecordT *record);
// 1 when the key's file exists on the device.
uint32_t encoKeyFileExists(uint32_t keyId, uint32_t device);
// Reads the key's file: 0 for failure (no file, a bad id or device, a file
// over ENCO_KEY_FILE_MAX, a header or body that does not hold together: the
// record is then cleared), else the bytes read after the version word.
// With headerOnly the body is checked but not kept.
uint32_t encoKeyFileRead(uint32_t keyId, uint32_t device, encoKeyRecordT *record, uint32_t headerOnly);
// Writes the record as the key's file (version 0 for family 4, else 1):
// 1 success, 0 failure (a bad id, device, type or body; the file system,
// whose errors are reported to printHandle when it is not 0).
uint32_t encoKeyFileWrite(uint32_t keyId, uint32_t device, const encoKeyRecordT *record, uint32_t printHandle);
// The first key file of `type` (4 or 5) whose modulus equals the key's,
// owned by `module` unless 0: 1 and its id, else 0.
uint32_t encoKeyFindByModulus(const encoKeyRsaBodyT *key, uint32_t type, uint32_t *keyId, uint32_t module);
// The first key with family 4 and the non-zero IPv4 address, or family 6
// and the IPv6 address (when given), owned by `module` unless 0.
uint32_t encoKeyFindByAddress(uint32_t ipv4, uint32_t *keyId, uint32_t module, const uint8_t *ipv6);
// The first key with that digest, owned by `module` unless 0.
uint32_t encoKeyFindByDigest(uint32_t digest, uint32_t *keyId, uint32_t module);
// The first key of `type` whose description is exactly `description` (not
// empty), owned by `module` unless 0.
uint32_t encoKeyFindByDescription(const char *description, uint32_t type, uint32_t *keyId, uint32_t module);
// Writes the RSA key's public part (or, without publicOnly, the private
// PKCS #1 form for format PKCS) as text to "flash:" + name: 1 written, 0
// when the key is not RSA, the format unknown, the file exists and overwrite
// is 0, or the file system fails.
uint32_t encoKeyTextWrite(uint32_t overwrite, const encoKeyRecordT *record, const char *name, uint32_t nameLength,
                          uint32_t format, uint32_t publicOnly, uint32_t printHandle);

// The digest of a key: MD5 of its bytes (for RSA, the exponent then the
// modulus, big-endian without leading zeros) folded by XOR of its words.
uint32_t encoKeyDigest(const encoKeyRecordT *record);
// A type's display name (11 characters) and built-in description; null
// outside 0..9.
const char *encoKeyTypeName(uint32_t type);
const char *encoKeyTypeDescription(uint32_t type);

// The RSA process's key generation, on the utility path: the packet holds a
// key record (header and, in the body, the modulus word count), the callback
// gets ENCO_EVENT_ENCODE_DONE with the generated record in the output or
// ENCO_EVENT_ENCODE_FAILED. 1 queued, 0 refused (the caller keeps the packet).
inline constexpr uint32_t ENCO_RSA_MODE_KEYGEN = 2;
inline constexpr uint32_t ENCO_KEY_GEN_PACKET = ENCO_KEY_HEADER_V1 + ENCO_KEY_BODY_RSA_PRIVATE;
uint32_t encoKeyRsaGenerate(encoPacketT *packet, uint32_t keyId, encoCallbackT callback);

// ---------------------------------------------------- for the ENCO commands

// What a key command was given; unused fields are 0 or null.
struct encoKeyArgsT {
    uint32_t keyId;
    uint32_t type;
    const char *value;        // VALUE text
    uint32_t valueLength;
    uint32_t length;          // LENGTH: bytes, or bits for RSA
    const char *description;  // null when not given
    uint32_t moduleGiven;
    uint32_t module;
    uint32_t addressGiven;
    uint32_t family;          // ENCO_KEY_FAMILY_IPV4 or _IPV6
    uint32_t ipv4;
    uint8_t ipv6[16];
    const char *fileName;     // FILE, without device
    uint32_t format;          // ENCO_KEY_FORMAT_*, 0 for the default HEX
};

// Each prints its own messages to the handle.
void encoKeyCreate(uint32_t handle, const encoKeyArgsT *args);
void encoKeyCreateRandom(uint32_t handle, const encoKeyArgsT *args);
void encoKeyTextTransfer(uint32_t handle, const encoKeyArgsT *args);
void encoKeySet(uint32_t handle, const encoKeyArgsT *args);
void encoKeyDestroy(uint32_t handle, uint32_t keyId);
void encoKeyList(uint32_t handle);
void encoKeyShow(uint32_t handle, uint32_t keyId);
// The store's start-up: no creation in progress.
void encoKeyStart();
