// The LDAP part of pki_bench: searches per second of the unit's LDAP client
// against ldapsearch, both asking the same slapd for the same entry's
// userCertificate. The client runs on the unit's TCP over a TUN device into
// the namespace where slapd listens; each of its searches is a whole
// request (connect, bind, search, unbind, close). ldapsearch runs in that
// namespace, once per search (a process each) and once for a batch of
// searches over one connection (-f).
#pragma once

#include <vector>

#include "bench_support.h"

// Registers "pki_ldap/client", "pki_ldap/ldapsearch" and
// "pki_ldap/ldapsearch_batch"; slapd starts at the first one's first run.
void pkiBenchLdapRegister();
// The ratio rows of those runs.
std::vector<BenchPairRatioReporter::ratioT> pkiBenchLdapRatios();
// Ends slapd, the TUN device and the namespace (after the runs).
void pkiBenchLdapEnd();
