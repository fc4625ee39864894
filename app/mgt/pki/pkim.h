// PKI management unit: the certificate enrollment and key-update requests
// operators create. This image carries no enrollment protocol yet, so the
// request list stays empty: a create is refused and reported, the displays
// show an empty list and the counters stay 0.
#pragma once

#include <cstdint>

struct pkiLocationT;

// The PKI work word, served by pkimService on the main loop (see pki.h for
// its bits).
extern volatile uint32_t pkimWork_g;
// The main loop's entry for the PKI work word: runs the PKI module's service.
void pkimService();

// Request kinds and the values of the create arguments.
inline constexpr uint32_t PKIM_KIND_ENROLLMENT = 0;
inline constexpr uint32_t PKIM_KIND_KEY_UPDATE = 1;
inline constexpr uint32_t PKIM_PROTOCOL_MANUAL = 0;
inline constexpr uint32_t PKIM_PROTOCOL_CMP = 1;
inline constexpr uint32_t PKIM_TYPE_PKCS10 = 0;
inline constexpr uint32_t PKIM_TYPE_PKIX = 1;

// Starts the unit with an empty request list and its counters at 0; called
// by pkiInit.
void pkimInit();
// Answers of the create operations.
inline constexpr uint32_t PKIM_CREATE_DONE = 1;     // created (or handed to the manual enrollment)
inline constexpr uint32_t PKIM_CREATE_EXISTS = 0;   // a request of that name exists
inline constexpr uint32_t PKIM_CREATE_REFUSED = 2;  // refused, already reported on the terminal

// Creates an enrollment or key-update request, or the self-signed
// certificate of CREATE PKI CERTIFICATE. On this image no request can be
// made: each reports "PKI Management Request %s Failed" on the terminal and
// answers PKIM_CREATE_REFUSED.
uint32_t pkimEnrollmentCreate(uint32_t terminal, const char *name, uint32_t keyPair, uint32_t protocol,
                              const pkiLocationT *location, uint32_t requestType, uint32_t format,
                              const char *secretValue, const char *referenceNumber, const char *caName,
                              uint32_t insertSubject);
uint32_t pkimKeyUpdateCreate(uint32_t terminal, const char *name, const char *certificateName, uint32_t keyPair,
                             const pkiLocationT *location);
uint32_t pkimCertificateCreate(uint32_t terminal, const char *name, uint32_t serial, const char *subject,
                               uint32_t keyPair, uint32_t format);
// Releases the request of that name; 1 when one was released, 0 when none.
uint32_t pkimEnrollmentDestroy(const char *name);
uint32_t pkimKeyUpdateDestroy(const char *name);
// Releases every request of the kind; 1.
uint32_t pkimEnrollmentDestroyAll();
uint32_t pkimKeyUpdateDestroyAll();
// With a name: the request's display, 1, or 0 when no request of that name
// and kind exists. Without (nullptr): the table of the kind's requests, 1.
uint32_t pkimRequestsShow(uint32_t terminal, const char *name, uint32_t kind);
// The unit's counters (CMP and manual enrollment); 1.
uint32_t pkimCountersShow(uint32_t terminal);
