#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace offerdesk::testing {

// Runs `body`, a part of a test, where permission bits hold, so that a test of a refused read
// or write sees what a user sees. For an ordinary user that is right here. Root is not stopped
// by permission bits (and CI runs as root), so there the body runs in a forked child that first
// hands `paths` over to an unprivileged user (uid and gid 65534, "nobody"; each path with
// everything below it) and then becomes that user.
//
// The body's assertion failures are reported in the calling test, at the body's file and line;
// a body that crashes or ends the child is a failure. Where root cannot be given up (a
// container without that right), the test is skipped, saying why. Returns whether the body's
// outcome came back; when not, the test has been skipped or failed already.
//
// A forked body works on a copy of the caller's memory: what it changes there is lost on
// return, so it checks in-memory outcomes itself; files it leaves can be checked afterwards.
//
// On Windows, where permission bits guard nothing, the body does not run and the test is skipped.
bool RunWithoutRoot(const std::vector<std::filesystem::path>& paths, const std::function<void()>& body);

}  // namespace offerdesk::testing
