#pragma once

#include <filesystem>
#include <string>

namespace offerdesk::tools {

// PEM files of a throw-away certificate authority and of a server certificate it signed.
struct TlsFiles {
  std::filesystem::path ca_file;    // what clients trust (SSL_CERT_FILE)
  std::filesystem::path cert_file;  // the server's certificate
  std::filesystem::path key_file;   // the server's private key
};

// A name the server certificate holds besides 127.0.0.1 and localhost, and that resolves
// nowhere: tests reach the service by it through a proxy that knows where it is (clients never
// send a request for a loopback host through a proxy).
inline constexpr char kProxiedHostName[] = "catalog.sandbox.test";

// Makes a new certificate authority and a server certificate for 127.0.0.1, localhost and
// kProxiedHostName,
// valid for a few days, and writes them into `dir` (ca.pem, server.pem, server-key.pem; the
// key readable by the owner only). Keys exist nowhere else, so nothing else is trusted by
// that CA. Throws std::runtime_error when OpenSSL or a file write fails.
TlsFiles MakeThrowawayCertificates(const std::filesystem::path& dir);

}  // namespace offerdesk::tools
