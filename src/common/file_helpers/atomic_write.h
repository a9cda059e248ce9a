#pragma once

#include <string>
#include <string_view>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::file_helpers {

struct AtomicWriteOptions {
  // Permission bits of a file that did not exist before; an existing file keeps its own.
  unsigned file_mode = 0600;
  // Permission bits of every directory created on the way to the file.
  unsigned dir_mode = 0700;
};

// Replaces the whole contents of the file at `path` so that readers, a crash or a full disk
// see either the old file or the new one, never a part of either: the bytes go to a
// temporary file in the same directory, are flushed to disk and the temporary file is renamed
// over the target. A missing directory is created with its parents. When `path` is a symbolic
// link the file it points to is replaced and the link stays. A device or pipe at the target
// cannot be replaced and is written in place. On failure the previous file is untouched and
// no temporary file is left behind. A save killed half-way (kill -9, a power cut) leaves its
// temporary file (".<name>.tmp-" and six characters, beside the file) until the next save of
// the same file removes it; the temporary file of a save still running is never taken for one.
// Saves from several processes at once each write their own temporary file: the last rename
// wins and the file is always one of the whole documents. Errors name `path`, e.g.
// "write /home/u/.orrivan/config.json: no space left on device".
errors::Expected<void> WriteFileAtomically(const std::string& path, std::string_view contents,
                                           const AtomicWriteOptions& options = {});

}  // namespace offerdesk::common::file_helpers
