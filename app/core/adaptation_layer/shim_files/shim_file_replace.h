// Replacing a file without losing it: the new content is written to a
// temporary file beside the target, and only a complete temporary file
// takes the target's name. Until then, and whenever a step fails, the
// older file of that name stays as it was.
#pragma once

#include "file_interface.h"

// The target and its two siblings on the same device: the temporary file
// being written and the older target while it is set aside.
struct fileReplaceT {
    char target[FILE_NAME_MAX + 1];
    char temporary[FILE_NAME_MAX + 1];
    char aside[FILE_NAME_MAX + 1];
};

// Names the siblings of name and deletes a temporary file an earlier
// write left behind. false when the name cannot be parsed.
bool fileReplacePrepare(const char *name, fileReplaceT *replace);
// The complete temporary file becomes the target: a target that existed
// is set aside first and deleted only once the new file has its name.
// false when a rename failed or the target is read-only; the older target
// then keeps its name and the temporary file is deleted.
bool fileReplaceCommit(const fileReplaceT *replace);
// Gives up the write: the temporary file is deleted.
void fileReplaceAbandon(const fileReplaceT *replace);
// Before a target is read: when it is missing because a replacement was
// cut short between its renames, the complete replacement (or, without
// one, the older file set aside) takes the name again. true when the
// target exists afterwards.
bool fileReplaceRecover(const char *name);

// What fileReplaceLeftoversSettle did with one file.
enum class fileLeftoverT { Restored, Removed };
// At start-up, for the targets a pattern names ("flash:/*.cfg"): a
// replacement cut short by a power cut leaves its temporary file, or the
// older target set aside, beside the target. A complete replacement takes
// its target's name as fileReplaceRecover does, and the siblings left after
// that are deleted; only names of the siblings' own form are touched.
// `told` hears of each target restored and each sibling deleted.
void fileReplaceLeftoversSettle(const char *pattern, void (*told)(const char *name, fileLeftoverT what));
