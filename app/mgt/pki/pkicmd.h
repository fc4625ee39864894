// The PKI commands: ADD, CREATE, DELETE, DESTROY, DISABLE, ENABLE, PURGE,
// SET and SHOW PKI. The records the verb tables select, the keywords the
// configuration writers print with %k (mandatory abbreviation in lower
// case, so that a written line is read back by these same tables), and the
// actions the handlers call: each calls one PKI unit and prints the outcome.
//
// The actions run on the command processor's thread while the main loop
// waits; each returns 1 on success and 0 on failure (after its message).
#pragma once

#include <cstdint>

#include "utlcmd.h"

struct pkiLocationT;

// ------------------------------------------------------------ records

extern const utlCmdRecordT pkiCmdAddRecord_g;
extern const utlCmdRecordT pkiCmdCreateRecord_g;
extern const utlCmdRecordT pkiCmdDeleteRecord_g;
extern const utlCmdRecordT pkiCmdDestroyRecord_g;
extern const utlCmdRecordT pkiCmdDisableRecord_g;
extern const utlCmdRecordT pkiCmdEnableRecord_g;
extern const utlCmdRecordT pkiCmdPurgeRecord_g;
extern const utlCmdRecordT pkiCmdSetRecord_g;
extern const utlCmdRecordT pkiCmdShowRecord_g;

// The help texts of the verb tables' PKI entries.
inline constexpr char PKI_CMD_HELP_ADD[] = "Add a certificate, a CRL request or LDAP repository information";
inline constexpr char PKI_CMD_HELP_CREATE[] = "Make a certificate, certificate enrollment or key update request";
inline constexpr char PKI_CMD_HELP_DELETE[] = "Delete a certificate, a CRL request or LDAP repository information";
inline constexpr char PKI_CMD_HELP_DESTROY[] = "Destroy current enrollment requests or key update requests";
inline constexpr char PKI_CMD_HELP_DISABLE[] = "Disable PKI debugging";
inline constexpr char PKI_CMD_HELP_ENABLE[] = "Turn on PKI debugging";
inline constexpr char PKI_CMD_HELP_PURGE[] = "Reset the PKI module to the default configuration";
inline constexpr char PKI_CMD_HELP_SET[] = "Modify certificate, CRL or global PKI settings";
inline constexpr char PKI_CMD_HELP_SHOW[] = "Display information about the PKI module";

// ------------------------------------------------------------ keywords
// Count byte (mandatory characters), keyword, NUL: pass to %k.

inline constexpr char PKI_CMD_KW_PKI[] = "\003PKI";
inline constexpr char PKI_CMD_KW_CERTIFICATE[] = "\003CERTIFICATE";
inline constexpr char PKI_CMD_KW_CRL[] = "\003CRL";
inline constexpr char PKI_CMD_KW_LDAPREPOSITORY[] = "\002LDAPREPOSITORY";
inline constexpr char PKI_CMD_KW_LOCATION[] = "\003LOCATION";
inline constexpr char PKI_CMD_KW_TRUSTED[] = "\003TRUSTED";
inline constexpr char PKI_CMD_KW_TYPE[] = "\002TYPE";
inline constexpr char PKI_CMD_KW_USERNAME[] = "\004USERNAME";
inline constexpr char PKI_CMD_KW_PASSWORD[] = "\004PASSWORD";
inline constexpr char PKI_CMD_KW_PROXYADDRESS[] = "\006PROXYADDRESS";
inline constexpr char PKI_CMD_KW_PROXYPORT[] = "\006PROXYPORT";
inline constexpr char PKI_CMD_KW_CRLUPDATEPERIOD[] = "\005CRLUPDATEPERIOD";
inline constexpr char PKI_CMD_KW_CMPRETRYMAX[] = "\011CMPRETRYMAX";
inline constexpr char PKI_CMD_KW_CMPRETRYPERIOD[] = "\011CMPRETRYPERIOD";
inline constexpr char PKI_CMD_KW_SUBJECTALTNAME[] = "\002SUBJECTALTNAME";
inline constexpr char PKI_CMD_KW_CERTSTORELIMIT[] = "\006CERTSTORELIMIT";

// ------------------------------------------------------------ location

// The location record's size as the value parser hands it on, and the
// bytes of it a trace may dump (the fields before the password).
inline constexpr uint32_t PKI_CMD_LOCATION_SIZE = 404;
inline constexpr uint32_t PKI_CMD_LOCATION_TRACED = 338;

// The LOCATION value's parser (a custom parameter type): fills one
// location record from the text (ldap://, http://, a file name, or a
// plain address) and hands it to the record's store callback; 0 after a
// syntax message.
int32_t pkiCmdLocationParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item);

// ------------------------------------------------------------ actions
// The first argument is the terminal's output handle. With CMDTRACE on
// each first traces its name and arguments (never a password).

uint32_t pkiCmdActionShowCertificate(uint32_t handle, const char *name);
uint32_t pkiCmdActionShowCertificateAll(uint32_t handle);
uint32_t pkiCmdActionShowCrl(uint32_t handle, const char *name);
uint32_t pkiCmdActionShowCrlAll(uint32_t handle);
// SHOW PKI LDAPREPOSITORY takes no name: the list only.
uint32_t pkiCmdActionShowLdapRepositoryAll(uint32_t handle);
uint32_t pkiCmdActionShowEnrollmentRequest(uint32_t handle, const char *name);
uint32_t pkiCmdActionShowEnrollmentRequestAll(uint32_t handle);
uint32_t pkiCmdActionShowKeyUpdateRequest(uint32_t handle, const char *name);
uint32_t pkiCmdActionShowKeyUpdateRequestAll(uint32_t handle);

uint32_t pkiCmdActionSetCertificate(uint32_t handle, const char *name, uint32_t trustGiven, uint32_t trust,
                                    uint32_t typeGiven, uint32_t type);
// proxy nullptr: none given.
uint32_t pkiCmdActionSetCrl(uint32_t handle, const char *name, const pkiLocationT *location,
                            const pkiLocationT *proxy);
uint32_t pkiCmdActionSetLdapRepository(uint32_t handle, const char *name, const pkiLocationT *location);

uint32_t pkiCmdActionDestroyEnrollmentRequest(uint32_t handle, const char *name);
uint32_t pkiCmdActionDestroyEnrollmentRequestAll(uint32_t handle);
uint32_t pkiCmdActionDestroyKeyUpdateRequest(uint32_t handle, const char *name);
uint32_t pkiCmdActionDestroyKeyUpdateRequestAll(uint32_t handle);

uint32_t pkiCmdActionDeleteCertificate(uint32_t handle, const char *name);
uint32_t pkiCmdActionDeleteCertificateAll(uint32_t handle);
uint32_t pkiCmdActionDeleteCrl(uint32_t handle, const char *name);
uint32_t pkiCmdActionDeleteCrlAll(uint32_t handle);
uint32_t pkiCmdActionDeleteLdapRepository(uint32_t handle, const char *name);
uint32_t pkiCmdActionDeleteLdapRepositoryAll(uint32_t handle);

// Optional texts are nullptr when not given; location nullptr for none.
uint32_t pkiCmdActionCreateEnrollmentRequest(uint32_t handle, const char *name, uint32_t keyPair,
                                             uint32_t protocol, const pkiLocationT *location, uint32_t type,
                                             uint32_t format, const char *referenceNumber,
                                             const char *secretValue, const char *caName, uint32_t insertSubject);
uint32_t pkiCmdActionCreateKeyUpdateRequest(uint32_t handle, const char *name, const char *certificateName,
                                            uint32_t keyPair, const pkiLocationT *location);
uint32_t pkiCmdActionCreateCertificate(uint32_t handle, const char *name, uint32_t serialNumber,
                                       uint32_t keyPair, uint32_t type, const char *subject, uint32_t format);

// Starts the retrieval of an operator certificate (proxy nullptr: none).
uint32_t pkiCmdActionAddCertificate(uint32_t handle, const char *name, const pkiLocationT *location,
                                    uint32_t type, uint32_t trusted, const pkiLocationT *proxy);
uint32_t pkiCmdActionAddCrl(uint32_t handle, const char *name, const pkiLocationT *location,
                            const pkiLocationT *proxy);
uint32_t pkiCmdActionAddLdapRepository(uint32_t handle, const char *name, const pkiLocationT *location);
