// The local account database: records on a list kept by the module, the
// built-in "manager" account with its default password, lookup by name,
// the security settings and the global counters.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "user.h"
#include "userint.h"
#include "utlfree.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t MANAGER_PASSWORD_LENGTH = 6;
constexpr char MANAGER_DESCRIPTION[] = "Manager Account";
constexpr char OFFICER_DESCRIPTION[] = "Security Officer";
constexpr char OFFICER_SEPARATOR = ':';

// One account on the database list.
struct userNodeT {
    userNodeT *next;
    userRecordT record;
};

utlFreeListT nodeList_f;
userNodeT *first_f = nullptr;
userNodeT *last_f = nullptr;
uint32_t accountCount_f = 0;
userSecurityParamsT params_f = USER_SECURITY_PARAMS_DEFAULT;
userCountersT counters_f{};

bool namesEqual_f(const char *left, const char *right)
{
    for (; *left != '\0' && *right != '\0'; ++left, ++right) {
        if (std::tolower(static_cast<unsigned char>(*left)) != std::tolower(static_cast<unsigned char>(*right)))
            return false;
    }
    return *left == *right;
}

bool passwordSettingValid_f(const char *text)
{
    if (text == nullptr || std::strlen(text) != MANAGER_PASSWORD_LENGTH)
        return false;
    for (uint32_t i = 0; i < MANAGER_PASSWORD_LENGTH; ++i) {
        if (text[i] < 'a' || text[i] > 'z')
            return false;
    }
    return true;
}

void managerPasswordSet_f(userRecordT *record)
{
    const char *password = userManagerPasswordDefaultGet();
    std::memset(record->password, 0, sizeof record->password);
    userPasswordDigest(password, static_cast<uint32_t>(std::strlen(password)), record->password);
    record->passwordIsDigest = 1;
    ++counters_f.defaultAcctRecoveries;
}

void accountAppend_f(userNodeT *node)
{
    if (last_f != nullptr)
        last_f->next = node;
    else
        first_f = node;
    last_f = node;
    ++accountCount_f;
}

// Creates "manager" when it does not exist; an existing one that is user
// class or disabled is made an enabled manager again (its password kept).
void defaultManagerCreate_f()
{
    userRecordT *existing = userFindByName(USER_MANAGER_NAME);
    if (existing != nullptr) {
        if (existing->manager == 0 || existing->disabled != 0) {
            existing->manager = 1;
            existing->passwordIsDigest = 1;
            existing->securityOfficer = 0;
            existing->disabled = 0;
        }
        return;
    }
    auto *node = static_cast<userNodeT *>(utlFreeListGetZeroed(&nodeList_f));
    if (node == nullptr)
        return;  // no room left for another account
    userRecordT *record = &node->record;
    std::strcpy(record->name, USER_MANAGER_NAME);
    std::strcpy(record->description, MANAGER_DESCRIPTION);
    record->manager = 1;
    record->mtu = USER_MTU_DEFAULT;
    record->telnet = 1;
    record->login = 1;
    accountAppend_f(node);
    managerPasswordSet_f(record);
}

// The test unit's Security Officer from USER_TEST_OFFICER_ENV, when the
// variable is well formed and names no existing account.
void testOfficerCreate_f()
{
    const char *setting = std::getenv(USER_TEST_OFFICER_ENV);
    const char *separator = setting != nullptr ? std::strchr(setting, OFFICER_SEPARATOR) : nullptr;
    if (separator == nullptr)
        return;
    const size_t nameLength = static_cast<size_t>(separator - setting);
    const char *password = separator + 1;
    const size_t passwordLength = std::strlen(password);
    if (nameLength == 0 || nameLength > USER_NAME_MAX || passwordLength == 0 ||
        passwordLength > USER_PASSWORD_SIZE)
        return;
    char name[USER_NAME_MAX + 1] = "";
    std::memcpy(name, setting, nameLength);
    if (userFindByName(name) != nullptr)
        return;
    auto *node = static_cast<userNodeT *>(utlFreeListGetZeroed(&nodeList_f));
    if (node == nullptr)
        return;  // no room left for another account
    userRecordT *record = &node->record;
    std::strcpy(record->name, name);
    std::strcpy(record->description, OFFICER_DESCRIPTION);
    record->manager = 1;
    record->securityOfficer = 1;
    record->mtu = USER_MTU_DEFAULT;
    record->telnet = 1;
    record->login = 1;
    userPasswordDigest(password, static_cast<uint32_t>(passwordLength), record->password);
    record->passwordIsDigest = 1;
    accountAppend_f(node);
}

void accountsFree_f()
{
    while (first_f != nullptr) {
        userNodeT *node = first_f;
        first_f = node->next;
        utlFreeListPut(&nodeList_f, node);
    }
    last_f = nullptr;
    accountCount_f = 0;
}

}  // namespace

const char *userManagerPasswordDefaultGet()
{
    const char *configured = std::getenv(USER_MANAGER_PASSWORD_ENV);
    return passwordSettingValid_f(configured) ? configured : USER_MANAGER_PASSWORD_DEFAULT;
}

void userPasswordDigest(const char *text, uint32_t length, uint8_t *digest)
{
    utlMd5CtxT context;
    uint8_t result[UTL_MD5_DIGEST_SIZE];
    utlMd5Init(&context);
    utlMd5Update(&context, reinterpret_cast<const uint8_t *>(text), length);
    utlMd5Final(result, &context);
    std::memcpy(digest, result, UTL_MD5_DIGEST_SIZE);
}

uint32_t userPasswordCheck(const userRecordT *record, const char *text, uint32_t length)
{
    if (record->passwordIsDigest == 0)
        return 0;  // only manager-class accounts exist in the local database yet
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    userPasswordDigest(text, length, digest);
    return std::memcmp(digest, record->password, UTL_MD5_DIGEST_SIZE) == 0 ? 1 : 0;
}

void userDatabaseInit()
{
    if (nodeList_f.magic == 0)
        utlFreeListCreate(&nodeList_f, sizeof(userNodeT));
    accountsFree_f();
    counters_f = {};
    params_f = USER_SECURITY_PARAMS_DEFAULT;
    defaultManagerCreate_f();
    testOfficerCreate_f();
}

void userDatabasePurge()
{
    accountsFree_f();
    defaultManagerCreate_f();
    testOfficerCreate_f();
    counters_f = {};
    params_f = USER_SECURITY_PARAMS_DEFAULT;
}

userRecordT *userFindByName(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (userNodeT *node = first_f; node != nullptr; node = node->next) {
        if (namesEqual_f(node->record.name, name))
            return &node->record;
    }
    return nullptr;
}

const userRecordT *userDatabaseList(const userRecordT *previous)
{
    if (previous == nullptr)
        return first_f != nullptr ? &first_f->record : nullptr;
    for (userNodeT *node = first_f; node != nullptr; node = node->next) {
        if (&node->record == previous)
            return node->next != nullptr ? &node->next->record : nullptr;
    }
    return nullptr;
}

uint32_t userLoginCount()
{
    return counters_f.logins;
}

const userSecurityParamsT *userSecurityParamsGet()
{
    return &params_f;
}

userCountersT *userCountersGet()
{
    return &counters_f;
}

uint32_t userSecurityParamsApply(const userSecurityParamsT *params)
{
    params_f = *params;
    userQueueTimeoutsSet();
    return 1;
}
