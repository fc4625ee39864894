// LDAP repositories: named directory servers that the PKI operations search,
// in index order, for a location of type ANYLDAP. Indexes run 0..count-1
// without gaps; a delete moves the later repositories down by one. Added,
// changed, deleted and shown by the PKI commands, written to the
// configuration here.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "utlprint.h"

inline constexpr uint32_t PKI_LDAP_REPOSITORY_NAME_MAX = 24;  // characters

struct pkiLdapRepositoryT {
    uint32_t index;
    char name[PKI_LDAP_REPOSITORY_NAME_MAX + 1];
    pkiLocationT location;  // address, port (0: 389), base object, bind user and password
};

// Start-up: the record free list and the empty list.
void pkioplrdInit();
// 1 added at the end (index = the count before); 0 when the name exists.
uint32_t pkioplrdAdd(const char *name, const pkiLocationT *location);
// Changes the repository of that name: a location whose address word is
// non-zero replaces address type, address, port and base object; a
// non-empty user name or password replaces the stored one. 1 when a field
// was changed, 0 when nothing was or no repository has the name.
uint32_t pkioplrdSet(const char *name, const pkiLocationT *location);
// 1 when a repository of that name was deleted.
uint32_t pkioplrdDelete(const char *name);
void pkioplrdDeleteAll();
uint32_t pkioplrdCount();
// The location of the repository at the index; nullptr when none.
const pkiLocationT *pkioplrdLocationGet(uint32_t index);
const pkiLdapRepositoryT *pkioplrdFind(const char *name);
// One repository in full (nothing when the name is unknown), or the list
// without a name; the password shows as eight asterisks. 1.
uint32_t pkioplrdShow(utlPrintHandleT handle, const char *name);
// "add pki ldaprepository=..." lines in index order (passwords included:
// the configuration must read back); a repository with a base object gets
// a second "set" line carrying it, since the add accepts none.
void pkioplrdConfigWrite(utlPrintHandleT handle);
