// The components of a board: a template set's records numbered per class,
// their references resolved from template-local numbers to instances, and
// recorded in the unit information service; the components each board
// holds, kept for the references of the boards in its bays and for its
// removal.
#include <algorithm>
#include <cstring>
#include <map>

#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t componentWordOffset_f = 4;
constexpr uint32_t componentClassOffset_f = 12;
// Names end before the first field that follows them in every class.
constexpr uint32_t componentNameEnd_f = 80;
constexpr uint32_t switchTableClass_f = 20;

constexpr char warningMismatch_f[] =
    "\r\n! [UdsBoardComponentsConfigure] Config template (%u,%u,%u):\r\n"
    "! self.comptType %u mismatches component type %u\r\n";
constexpr char warningRefused_f[] =
    "\r\n WARNING: Component %s of class %u refused (status %u)\r\n\r\n";
constexpr char warningReference_f[] =
    "\r\n WARNING: Component %s refers to a missing component of class %u\r\n\r\n";
constexpr char warningNameLength_f[] =
    "\r\n WARNING: Component %s has no room for its suffix %s\r\n\r\n";

// A component recorded for a board.
struct placedT {
    uint32_t componentClass;
    uint32_t localNumber;
    uint32_t instance;
    uint32_t length;
};

std::map<uint32_t, std::vector<placedT>> boards_f;

uint32_t wordAt_f(const udsBytesT &record, uint32_t offset)
{
    return offset + 4 <= record.size() ? UtlWireGetU32(record.data() + offset) : UDS_NONE;
}

void wordPutAt_f(udsBytesT *record, uint32_t offset, uint32_t value)
{
    if (offset + 4 <= record->size())
        UtlWirePutU32(record->data() + offset, value);
}

const char *nameOf_f(const udsBytesT &record)
{
    return record.size() >= componentNameEnd_f
               ? reinterpret_cast<const char *>(record.data() + UDS_TEMPLATE_NAME_OFFSET)
               : "";
}

BOOL instanceFind_f(const std::vector<placedT> &placed, uint32_t componentClass,
                    uint32_t localNumber, uint32_t *instance)
{
    const auto found = std::find_if(placed.begin(), placed.end(), [&](const placedT &component) {
        return component.componentClass == componentClass && component.localNumber == localNumber;
    });
    if (found == placed.end())
        return FALSE;
    *instance = found->instance;
    return TRUE;
}

// Replaces every reference's template-local number by the instance of the
// component it names: FALSE when one names no component of this board or
// of its parent.
BOOL referencesResolve_f(const std::vector<placedT> &own, uint32_t parentId,
                         const udsTemplateRecordT &templateRecord, udsBytesT *record)
{
    const auto parent = boards_f.find(parentId);
    BOOL resolved = TRUE;
    for (const udsReferenceT &reference : templateRecord.references) {
        const uint32_t localNumber = wordAt_f(*record, reference.offset);
        if (localNumber == UDS_NONE)
            continue;
        uint32_t instance = UDS_NONE;
        if (!instanceFind_f(own, reference.componentClass, localNumber, &instance) &&
            (parent == boards_f.end() ||
             !instanceFind_f(parent->second, reference.componentClass, localNumber, &instance))) {
            UdsPrint(warningReference_f, nameOf_f(*record), reference.componentClass);
            resolved = FALSE;
        }
        wordPutAt_f(record, reference.offset, instance);
    }
    return resolved;
}

// A board in a module bay names its components "<name>.<side>", so that
// the modules of both bays can be told apart: FALSE, with a warning, when
// the name has no room left for the suffix (the record would clash with
// the other bay's).
BOOL nameSuffixAppend_f(const udsBytesT &bayRecord, udsBytesT *record)
{
    if (bayRecord.empty() || UdsWordGet(bayRecord, UDS_BAY_WORD_KIND) != UDS_BAY_KIND_MODULE ||
        record->size() < componentNameEnd_f)
        return TRUE;
    char *name = reinterpret_cast<char *>(record->data() + UDS_TEMPLATE_NAME_OFFSET);
    const size_t length = strnlen(name, componentNameEnd_f - UDS_TEMPLATE_NAME_OFFSET);
    const std::string suffix = "." + std::to_string(UdsWordGet(bayRecord, UDS_BAY_WORD_SIDE));
    if (length + suffix.size() >= componentNameEnd_f - UDS_TEMPLATE_NAME_OFFSET) {
        UdsPrint(warningNameLength_f, std::string(name, length).c_str(), suffix.c_str());
        return FALSE;
    }
    std::memcpy(name + length, suffix.c_str(), suffix.size() + 1);
    return TRUE;
}

// The lowest instance of a class that no board holds and that no record
// numbered before it in `own` took: the unit information service numbers a
// class's components from 0 up to its count, so instances freed by a
// removed board are handed out again before new ones.
uint32_t instanceFree_f(uint32_t componentClass, const std::vector<placedT> &own)
{
    const auto taken = [componentClass](const std::vector<placedT> &placed, uint32_t instance) {
        return std::any_of(placed.begin(), placed.end(), [&](const placedT &component) {
            return component.componentClass == componentClass && component.instance == instance;
        });
    };
    uint32_t instance = 0;
    for (;;) {
        const bool held = taken(own, instance) ||
                          std::any_of(boards_f.begin(), boards_f.end(), [&](const auto &board) {
                              return taken(board.second, instance);
                          });
        if (!held)
            return instance;
        ++instance;
    }
}

}  // namespace

void UdsBoardComponentsReset() { boards_f.clear(); }

void UdsBoardInstancesGet(uint32_t boardId, uint32_t componentClass,
                          std::vector<uint32_t> *instances)
{
    instances->clear();
    const auto board = boards_f.find(boardId);
    if (board == boards_f.end())
        return;
    for (const placedT &component : board->second) {
        if (component.componentClass == componentClass)
            instances->push_back(component.instance);
    }
}

BOOL UdsBoardComponentsConfigure(uint32_t boardId, uint32_t parentId, const udsBytesT &bayRecord,
                                 const udsTemplateSetT &set, uint32_t variant)
{
    // Every record is numbered first, so that references may name
    // components of any group of the set.
    std::vector<placedT> own;
    for (const udsClassGroupT &group : set.groups) {
        if (group.componentClass < UIS_CLASS_FIRST || group.componentClass > UIS_CLASS_LAST)
            return FALSE;
        for (const udsTemplateRecordT &templateRecord : group.records)
            own.push_back({group.componentClass,
                           wordAt_f(templateRecord.bytes, UDS_TEMPLATE_LOCAL_OFFSET),
                           instanceFree_f(group.componentClass, own),
                           static_cast<uint32_t>(templateRecord.bytes.size())});
    }

    BOOL configured = TRUE;
    std::vector<placedT> &recorded = boards_f[boardId];
    auto placed = own.begin();
    for (uint32_t groupIndex = 0; groupIndex < set.groups.size(); ++groupIndex) {
        const udsClassGroupT &group = set.groups[groupIndex];
        for (uint32_t recordIndex = 0; recordIndex < group.records.size();
             ++recordIndex, ++placed) {
            const udsTemplateRecordT &templateRecord = group.records[recordIndex];
            const uint32_t recordClass = wordAt_f(templateRecord.bytes, componentClassOffset_f);
            if (recordClass != group.componentClass) {
                UdsPrint(warningMismatch_f, boardId, groupIndex, recordIndex, recordClass,
                         group.componentClass);
                configured = FALSE;
                continue;
            }
            // References are resolved where the template has them, before
            // a customiser moves the record's parts about.
            udsTemplateRecordT resolved = templateRecord;
            wordPutAt_f(&resolved.bytes, UDS_TEMPLATE_INSTANCE_OFFSET, placed->instance);
            if (group.componentClass == switchTableClass_f)
                wordPutAt_f(&resolved.bytes, componentWordOffset_f, variant);
            if (!referencesResolve_f(own, parentId, templateRecord, &resolved.bytes))
                configured = FALSE;
            udsBytesT record;
            if (group.customiser == nullptr) {
                record = std::move(resolved.bytes);
            } else if (!group.customiser(bayRecord, resolved, &record)) {
                configured = FALSE;
                continue;
            }
            if (!nameSuffixAppend_f(bayRecord, &record)) {
                configured = FALSE;
                continue;
            }
            placed->length = static_cast<uint32_t>(record.size());
            const uisStatusT status = UisOp34(group.componentClass, placed->instance,
                                              record.data(), placed->length);
            if (status != UIS_STATUS_SUCCESS) {
                UdsPrint(warningRefused_f, nameOf_f(record), group.componentClass, status);
                configured = FALSE;
                continue;
            }
            recorded.push_back(*placed);
        }
    }
    return configured;
}

BOOL UdsBoardComponentsRemove(uint32_t boardId)
{
    const auto board = boards_f.find(boardId);
    if (board == boards_f.end())
        return TRUE;
    BOOL removed = TRUE;
    for (const placedT &component : board->second) {
        if (UisOp35(component.componentClass, component.instance, component.length) !=
            UIS_STATUS_SUCCESS)
            removed = FALSE;
    }
    boards_f.erase(board);
    return removed;
}
