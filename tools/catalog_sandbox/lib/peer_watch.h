#pragma once

namespace offerdesk::tools {

// Tells whether the client of the connection being served (named by the server's and the
// client's port) has gone away, so that an answer that is held back can end when nobody waits
// for it any more. Finds the connection's socket among the process's open files; when it
// cannot (another platform), Gone() is never true.
class PeerWatch {
 public:
  PeerWatch(int local_port, int remote_port);
  bool Gone() const;

 private:
  int fd_ = -1;
};

}  // namespace offerdesk::tools
