#pragma once

namespace offerdesk::common::helpers {

// Opens the null device on each of standard input, output and error that the process was started
// without (`<&-`). Called first thing, before anything opens a file: the lowest free descriptor
// is the one a new file gets, so a file opened later (a trace file, read and written) would
// otherwise be taken for standard input and read as a document, or written to as output.
// Nothing to do on Windows, where a missing standard stream has no descriptor to hand out.
void OpenMissingStandardStreams();

// Makes standard output and standard error pass bytes through as written. The Windows C runtime
// would turn every "\n" into "\r\n" otherwise, so the host, which reads the plug-in's output
// as sent (the metadata, tables, messages), would see other bytes than on any other system.
// Nothing to do on POSIX systems.
void UseBinaryStandardStreams();

// Makes standard input pass bytes through as they come, for a document read from it: the Windows
// C runtime would turn "\r\n" into "\n" and end the input at a ^Z byte otherwise. Questions
// read standard input as text, so it is switched only where a document is read. Nothing to do
// on POSIX systems.
void UseBinaryStandardInput();

}  // namespace offerdesk::common::helpers
