#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::file_helpers {

// True exactly when the file system reports the path's status without error; any error
// (missing, a dangling link, no permission on a parent) counts as absence.
bool FileExists(const std::string& path);

// Reads a whole file. Errors read like "open /path: no such file or directory", with kind
// kNotExist for a missing file and kPermission when access is denied.
errors::Expected<std::string> ReadWholeFile(const std::string& path);

// Reads an open stream to its end, or until `limit` bytes are in: the one read loop of
// ReadWholeFile and of the bounded reader of input files. Errors read like "read /path: is a
// directory".
errors::Expected<std::string> ReadStream(std::FILE* stream, const std::string& path, std::size_t limit);

// An error for a failed file-system call: "<op> <path>: <system text>", the system text in
// lower case as the host prints it, the kind taken from the error number.
errors::Error FileError(std::string_view op, std::string_view path, int error_number);

// The error of a failed open for reading of `path`, from the errno value it left. A folder, which
// POSIX systems open and then fail to read, reads the same where the open already fails:
// "read <path>: is a directory".
errors::Error OpenForReadingError(std::string_view path, int error_number);

}  // namespace offerdesk::common::file_helpers
