#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace offerdesk::common::file_helpers {

// The file-system path for a UTF-8 name: its bytes on POSIX systems, its wide form on Windows
// (where the narrow calls would read the bytes in the ANSI code page and miss any name outside
// it). None when the name cannot be a Windows path: it is not UTF-8.
std::optional<std::filesystem::path> NativePath(const std::string& path);

// Opens a file for reading in binary mode; null with errno set when it cannot be opened.
std::FILE* OpenForReading(const std::filesystem::path& path);

}  // namespace offerdesk::common::file_helpers
