#pragma once

namespace offerdesk::common::helpers {

// Makes standard output and standard error pass bytes through as written. The Windows C runtime
// would turn every "\n" into "\r\n" otherwise, so the host, which reads the plug-in's output
// as sent (the metadata, tables, messages), would see other bytes than on any other system.
// Nothing to do on POSIX systems.
void UseBinaryStandardStreams();

}  // namespace offerdesk::common::helpers
