#pragma once

#include <dirent.h>

#include <memory>
#include <string>

#include "common/regular_file.h"
#include "common/unique_fd.h"

namespace krlog::ecc_record {

// How opening an input below a folder went: `missing` when the folder has
// no entry of that name (an event may still be being unpacked).
enum class InputOpen { opened, missing, cannotOpen, notARegularFile };

// Opens the entry `name` of the folder for reading, never through a symbolic
// link (a link cannot be opened) and without waiting on a FIFO or a device;
// only a regular file counts as opened, and it then reads as a blocking file.
// A folder descriptor that is not open makes every entry one that cannot be
// opened.
InputOpen openRegularInput(int folder, const std::string& name, UniqueFd& file);

// The entries of an open folder, read through a descriptor of its own (the
// folder's own one stays where it is); null when it cannot be listed.
using FolderListing = std::unique_ptr<DIR, int (*)(DIR*)>;
FolderListing listFolder(int folder);

// Whether an open of a folder that failed (openFolderAt) met a link or
// something other than a folder.
bool metSomethingElse(int error);

}  // namespace krlog::ecc_record
