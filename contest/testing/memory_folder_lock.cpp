#include "contest/testing/memory_folder_lock.h"

namespace qso {

MemoryFolderLock::~MemoryFolderLock() {
  if (held_) --(kind_ == LockKind::alone ? folder_.alone : folder_.shared);
}

LockResult MemoryFolderLock::take(LockKind kind) {
  if (held_) return {};
  if (folder_.alone > 0) return {LockStatus::heldAlone, ""};
  if (kind == LockKind::alone && folder_.shared > 0) return {LockStatus::heldShared, ""};
  ++(kind == LockKind::alone ? folder_.alone : folder_.shared);
  held_ = true;
  kind_ = kind;
  return {};
}

}  // namespace qso
