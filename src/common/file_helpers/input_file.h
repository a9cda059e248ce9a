#pragma once

#include <cstddef>
#include <string>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::file_helpers {

// What ReadInputFile found: the bytes read and whether they are the whole file.
struct InputFile {
  std::string contents;
  // False when the file holds more than the limit; `contents` then stops at the limit.
  bool complete = true;
};

// Reads a file the user named as input to a command, with a bound: at most `max_bytes` are
// kept, and one more byte is read only to tell that the file goes on, so that an endless
// device (/dev/zero) or a huge file cannot exhaust memory. A named pipe without a writer reads
// as empty at once instead of waiting for one that may never come; a pipe with a writer (a
// shell pipeline through /dev/stdin, a process substitution) is read to its end. Errors read
// like ReadWholeFile's: "open /path: permission denied", "read /path: is a directory".
// On Windows the path is UTF-8, as the host passes it on, and is opened by its wide name; one
// that is not valid UTF-8 names no file ("open /path: no such file or directory").
errors::Expected<InputFile> ReadInputFile(const std::string& path, std::size_t max_bytes);

// Reads standard input to its end with the same bound and the same answer, for a document given
// as "-": a pipe until its writer closes it, a terminal until Ctrl-D (Ctrl-Z on Windows). On
// Windows standard input is switched to binary mode first, so that its bytes arrive as they were
// sent: no CR LF turned into LF, no ^Z taken for the end. Errors call it `name` (in the user's
// language, from the caller).
errors::Expected<InputFile> ReadStandardInput(const std::string& name, std::size_t max_bytes);

// Whether the file system reports the status of the path ReadInputFile would open, read the same
// way; any error counts as absence, as for FileExists.
bool InputFileExists(const std::string& path);

}  // namespace offerdesk::common::file_helpers
