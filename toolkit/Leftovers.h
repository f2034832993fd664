#pragma once
// What a process killed at the wrong moment leaves behind: the temporary file of a replacement
// it had begun (FileReplacement), a scratch folder of its own. Their names carry the pid of the
// process that made them, so a later start can tell those whose owner is gone from those of a
// copy of the program still at work, and remove only the first.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tk {

// No process has this pid any more. (One that merely belongs to another user is still there.)
bool ProcessGone(pid_t pid);

// Removes FileReplacement's temporary files in `folder` whose process is gone. Returns how many.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// Removes, whole, the folders in `folder` named `prefix` + pid + "-" + anything, made by this
// user, whose process is gone. Returns how many.
int RemoveStaleFolders(const std::filesystem::path& folder, const std::string& prefix);

}  // namespace tk
