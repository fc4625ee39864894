// The local account database: a list of account records kept in order of
// name, the built-in "manager" account with its default password, lookup by
// name, and the per-account attributes and counters that sessions read and
// add to.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tty.h"
#include "user.h"
#include "userint.h"
#include "utlfree.h"

namespace {

constexpr uint32_t MANAGER_PASSWORD_LENGTH = 6;
constexpr char MANAGER_DESCRIPTION[] = "Manager Account";
constexpr char OFFICER_DESCRIPTION[] = "Security Officer";
constexpr char OFFICER_SEPARATOR = ':';

// One account on the list. From the head the names descend, so the list
// read from its tail is in ascending order.
struct userNodeT {
    userNodeT *next;
    userNodeT *previous;
    userRecordT record;
};

utlFreeListT nodeList_f;
userNodeT *head_f = nullptr;
userNodeT *tail_f = nullptr;
uint32_t accountCount_f = 0;

bool namesEqual_f(const char *left, const char *right)
{
    for (; *left != '\0' && *right != '\0'; ++left, ++right) {
        if (std::tolower(static_cast<unsigned char>(*left)) != std::tolower(static_cast<unsigned char>(*right)))
            return false;
    }
    return *left == *right;
}

// Below zero when `left` orders before `right`: byte by byte as signed
// characters, case counting.
int namesCompare_f(const char *left, const char *right)
{
    for (;; ++left, ++right) {
        const auto a = static_cast<signed char>(*left);
        const auto b = static_cast<signed char>(*right);
        if (a != b)
            return a < b ? -1 : 1;
        if (a == '\0')
            return 0;
    }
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

userNodeT *nodeOf_f(const userRecordT *record)
{
    for (userNodeT *node = head_f; node != nullptr; node = node->next) {
        if (&node->record == record)
            return node;
    }
    return nullptr;
}

// Links the node before the first one, counted from the head, whose name
// orders lower; after the tail when none does.
void nodeInsert_f(userNodeT *node)
{
    userNodeT *before = head_f;
    while (before != nullptr && namesCompare_f(before->record.name, node->record.name) >= 0)
        before = before->next;
    node->next = before;
    node->previous = before != nullptr ? before->previous : tail_f;
    if (node->previous != nullptr)
        node->previous->next = node;
    else
        head_f = node;
    if (before != nullptr)
        before->previous = node;
    else
        tail_f = node;
    ++accountCount_f;
}

void nodeUnlink_f(userNodeT *node)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        head_f = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        tail_f = node->previous;
    --accountCount_f;
}

// Sessions logged in with the account lose their record, so nothing reads
// or adds to a freed one.
void sessionsForget_f(const userRecordT *record)
{
    for (uint32_t tty = 0; tty < TTY_REMOTE_HOST32_LIMIT; ++tty) {
        if (ttyGetUserEntry(tty) == record)
            ttySetUserEntry(tty, nullptr);
    }
}

// A fresh record of a manager-class account that may log in.
userNodeT *managerNodeNew_f(const char *name, const char *description)
{
    auto *node = static_cast<userNodeT *>(utlFreeListGetZeroed(&nodeList_f));
    if (node == nullptr)
        return nullptr;
    userRecordT *record = &node->record;
    std::strcpy(record->name, name);
    std::strcpy(record->description, description);
    record->manager = 1;
    record->mtu = USER_MTU_DEFAULT;
    record->telnet = 1;
    record->login = 1;
    record->passwordIsDigest = 1;
    return node;
}

// The name and password of the test unit's Security Officer from
// USER_TEST_OFFICER_ENV: true when the variable is well formed.
bool testOfficerSetting_f(char *name, const char **password)
{
    const char *setting = std::getenv(USER_TEST_OFFICER_ENV);
    const char *separator = setting != nullptr ? std::strchr(setting, OFFICER_SEPARATOR) : nullptr;
    if (separator == nullptr)
        return false;
    const size_t nameLength = static_cast<size_t>(separator - setting);
    *password = separator + 1;
    const size_t passwordLength = std::strlen(*password);
    if (nameLength == 0 || nameLength > USER_NAME_MAX || passwordLength == 0 || passwordLength > USER_PASSWORD_SIZE)
        return false;
    std::memcpy(name, setting, nameLength);
    name[nameLength] = '\0';
    return true;
}

// The test unit's Security Officer, when the variable is well formed and
// names no existing account.
void testOfficerCreate_f()
{
    char name[USER_NAME_MAX + 1] = "";
    const char *password = nullptr;
    if (!testOfficerSetting_f(name, &password) || userFindByName(name) != nullptr)
        return;
    userNodeT *node = managerNodeNew_f(name, OFFICER_DESCRIPTION);
    if (node == nullptr)
        return;  // no room left for another account
    node->record.securityOfficer = 1;
    userPasswordDigest(password, static_cast<uint32_t>(std::strlen(password)), node->record.password);
    nodeInsert_f(node);
}

// A session that was logged in with an account of the database when the
// database was emptied, and the account's name.
struct sessionAccountT {
    uint32_t tty;
    char name[USER_NAME_MAX + 1];
};

// Empties the database and makes its built-in accounts again. A session
// logged in with an account that exists again afterwards ("manager") goes
// on with the new record; any other loses its record.
void databaseRebuild_f()
{
    std::vector<sessionAccountT> sessions;
    for (uint32_t tty = 0; tty < TTY_REMOTE_HOST32_LIMIT; ++tty) {
        const userRecordT *record = ttyGetUserEntry(tty);
        if (record != nullptr && nodeOf_f(record) != nullptr) {
            sessionAccountT &session = sessions.emplace_back();
            session.tty = tty;
            std::memcpy(session.name, record->name, sizeof session.name);
            ttySetUserEntry(tty, nullptr);
        }
    }
    while (head_f != nullptr) {
        userNodeT *node = head_f;
        nodeUnlink_f(node);
        utlFreeListPut(&nodeList_f, node);
    }
    userDefaultManagerCreate();
    testOfficerCreate_f();
    for (const sessionAccountT &session : sessions)
        ttySetUserEntry(session.tty, userFindByName(session.name));
}

// The session's account when it is one of the database's.
userRecordT *sessionAccount_f(uint32_t tty)
{
    userRecordT *record = ttyGetUserEntry(tty);
    return record != nullptr && nodeOf_f(record) != nullptr ? record : nullptr;
}

}  // namespace

const char *userManagerPasswordDefaultGet()
{
    const char *configured = std::getenv(USER_MANAGER_PASSWORD_ENV);
    return passwordSettingValid_f(configured) ? configured : USER_MANAGER_PASSWORD_DEFAULT;
}

void userDefaultManagerCreate()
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
    userNodeT *node = managerNodeNew_f(USER_MANAGER_NAME, MANAGER_DESCRIPTION);
    if (node == nullptr)
        return;  // no room left for another account
    nodeInsert_f(node);
    userDefaultManagerPasswordSet();
}

void userDefaultManagerPasswordSet()
{
    if (userRecordT *manager = userFindByName(USER_MANAGER_NAME); manager != nullptr) {
        const char *password = userManagerPasswordDefaultGet();
        std::memset(manager->password, 0, sizeof manager->password);
        userPasswordDigest(password, static_cast<uint32_t>(std::strlen(password)), manager->password);
        manager->passwordIsDigest = 1;
    }
    ++userCountersGet()->defaultAcctRecoveries;
}

void userDatabaseInit()
{
    if (nodeList_f.magic == 0)
        utlFreeListCreate(&nodeList_f, sizeof(userNodeT));
    userGlobalCountersClear();
    databaseRebuild_f();
}

void userDatabasePurge()
{
    databaseRebuild_f();
    userGlobalCountersClear();
}

void userAccountsClear()
{
    databaseRebuild_f();
}

userRecordT *userAccountAdd(const userRecordT *filled)
{
    if (filled == nullptr || strnlen(filled->name, sizeof filled->name) == sizeof filled->name ||
        filled->name[0] == '\0' || userFindByName(filled->name) != nullptr)
        return nullptr;
    auto *node = static_cast<userNodeT *>(utlFreeListGetZeroed(&nodeList_f));
    if (node == nullptr)
        return nullptr;
    node->record = *filled;
    nodeInsert_f(node);
    return &node->record;
}

uint32_t userAccountDelete(userRecordT *record)
{
    userNodeT *node = nodeOf_f(record);
    if (node == nullptr)
        return 0;
    nodeUnlink_f(node);
    sessionsForget_f(record);
    std::memset(&node->record, 0, sizeof node->record);
    utlFreeListPut(&nodeList_f, node);
    return 1;
}

uint32_t userAccountCount()
{
    return accountCount_f;
}

userRecordT *userFindByName(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (userNodeT *node = head_f; node != nullptr; node = node->next) {
        if (namesEqual_f(node->record.name, name))
            return &node->record;
    }
    return nullptr;
}

const userRecordT *userDatabaseList(const userRecordT *previous)
{
    if (previous == nullptr)
        return tail_f != nullptr ? &tail_f->record : nullptr;
    const userNodeT *node = nodeOf_f(previous);
    return node != nullptr && node->previous != nullptr ? &node->previous->record : nullptr;
}

uint32_t userRadiusBackupCount()
{
    uint32_t count = 0;
    for (const userNodeT *node = head_f; node != nullptr; node = node->next) {
        if (node->record.radiusBackup != 0)
            ++count;
    }
    return count;
}

uint32_t userAddressGet(uint32_t tty, uint32_t *address, uint32_t *netmask, uint32_t *mtu)
{
    const userRecordT *record = sessionAccount_f(tty);
    if (record == nullptr)
        return 0;
    *address = record->ipAddress;
    *netmask = record->netmask;
    *mtu = record->mtu;
    return 1;
}

void userByteCountAdd(uint32_t tty, uint32_t bytesSent, uint32_t bytesReceived)
{
    if (userRecordT *record = sessionAccount_f(tty); record != nullptr) {
        record->bytesSent += bytesSent;
        record->bytesReceived += bytesReceived;
    }
}

uint32_t userAccountBuiltIn(const userRecordT *record)
{
    if (record == nullptr)
        return 0;
    if (record == userFindByName(USER_MANAGER_NAME))
        return 1;
    char name[USER_NAME_MAX + 1] = "";
    const char *password = nullptr;
    return testOfficerSetting_f(name, &password) && record == userFindByName(name) ? 1 : 0;
}
