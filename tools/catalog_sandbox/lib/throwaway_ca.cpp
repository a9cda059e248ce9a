/*
 * Creates a fresh P-256 certificate authority and a server certificate signed by it, entirely in
 * memory, then writes both certificates and the server key as PEM files. OpenSSL objects are held
 * in unique_ptrs whose deleters call OpenSSL's free functions, so a throw from Check releases the
 * keys and certificates made so far. The CA must be made first, because the server's NewCert takes
 * the CA certificate and key as issuer. The CA's private key is never written, so it is gone when
 * the call returns.
 */
#include "throwaway_ca.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace offerdesk::tools {
namespace {

struct FreeKey {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeCert {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct FreeBio {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
using Cert = std::unique_ptr<X509, FreeCert>;

// Turns each failed OpenSSL step into std::runtime_error naming that step.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("cannot make the sandbox certificates: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation failed");
  return key;
}

// The context carries both issuer and subject so that "hash" and "keyid:always" can read the
// subject's and issuer's keys; for the CA both are the same certificate. The extension is freed
// whether or not adding it worked.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "bad certificate extension");
  const int added = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  Check(added == 1, "cannot add a certificate extension");
}

// A certificate for `key` named `common_name`, signed by `issuer_key` (self-signed when
// `issuer` is null). Random serial numbers keep two runs' certificates apart.
Cert NewCert(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key) {
  Cert cert(X509_new());
  Check(cert != nullptr, "out of memory");
  X509* c = cert.get();
  // The value 2 selects X.509 version 3, which certificate extensions require.
  Check(X509_set_version(c, 2) == 1, "version");
  BIGNUM* serial = BN_new();
  // 120 random bits keep the serial positive and well within 20 bytes.
  Check(serial != nullptr && BN_rand(serial, 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
            BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(c)) != nullptr,
        "serial number");
  BN_free(serial);
  // An hour back, against clock differences between the sandbox and its clients.
  Check(X509_gmtime_adj(X509_getm_notBefore(c), -3600) != nullptr &&
            X509_gmtime_adj(X509_getm_notAfter(c), 7L * 24 * 3600) != nullptr,
        "validity");
  Check(X509_set_pubkey(c, key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(c);
  Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("offerdesk catalog sandbox"), -1,
                                   -1, 0) == 1 &&
            X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0) == 1,
        "subject");
  // For the CA the signer is the certificate itself, so its issuer name equals its subject and its
  // authority key ID comes from its own key.
  X509* signer = issuer != nullptr ? issuer : c;
  Check(X509_set_issuer_name(c, X509_get_subject_name(signer)) == 1, "issuer");
  AddExtension(c, signer, NID_subject_key_identifier, "hash");
  AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
  if (issuer == nullptr) {
    // pathlen:0 lets the CA sign end-entity certificates but no further CAs.
    AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(c, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(c, signer, NID_ext_key_usage, "serverAuth");
    AddExtension(c, signer, NID_subject_alt_name,
                 (std::string("IP:127.0.0.1,DNS:localhost,DNS:") + kProxiedHostName).c_str());
  }
  // Signs with issuer_key, which for the CA is its own key.
  Check(X509_sign(c, issuer_key, EVP_sha256()) > 0, "signature");
  return cert;
}

// Writes into a memory BIO and copies the bytes out before the BIO is freed, since data points
// into the BIO's own buffer.
template <typename Write>
std::string Pem(Write write) {
  std::unique_ptr<BIO, FreeBio> bio(BIO_new(BIO_s_mem()));
  Check(bio != nullptr && write(bio.get()) == 1, "PEM encoding");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

// Removes any old file first so its permissions are not carried over. For a secret, permissions
// are narrowed right after the file is created and before any text goes in. A write failure shows
// up in the stream state after close.
void WriteFile(const std::filesystem::path& path, const std::string& text, bool secret) {
  std::filesystem::remove(path);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (secret) {
      std::filesystem::permissions(path,
                                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace

TlsFiles MakeThrowawayCertificates(const std::filesystem::path& dir) {
  Key ca_key = NewKey();
  Cert ca = NewCert(ca_key.get(), "offerdesk sandbox CA", nullptr, ca_key.get());
  Key server_key = NewKey();
  Cert server = NewCert(server_key.get(), "127.0.0.1", ca.get(), ca_key.get());

  TlsFiles files{dir / "ca.pem", dir / "server.pem", dir / "server-key.pem"};
  std::error_code ignored;
  // Errors from create_directories are ignored; a directory that cannot be made surfaces as a
  // write failure from WriteFile instead.
  std::filesystem::create_directories(dir, ignored);
  WriteFile(files.key_file, Pem([&](BIO* bio) {
              return PEM_write_bio_PrivateKey(bio, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            }),
            true);
  WriteFile(files.cert_file, Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); }), false);
  WriteFile(files.ca_file, Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); }), false);
  return files;
}

}  // namespace offerdesk::tools
