// https on loopback with the certificate checks on: a server whose certificate was made
// for this test by an authority made for this test. Trusted, it is fetched; untrusted, or
// with a certificate for another name, it is refused. Redirects go to http and https only.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "engine/http.h"
#include "engine/testing.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey() { return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free); }

// Returns void because ASSERT_NE needs that. X509_add_ext stores a copy, so the extension made
// here is freed straight away.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  ASSERT_NE(ext, nullptr) << value;
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

/// A certificate for `key`, signed by the issuer's key (itself when no issuer is given).
Cert makeCert(EVP_PKEY* key, const char* commonName, const char* altNames, X509* issuer, EVP_PKEY* issuerKey) {
  Cert cert(X509_new(), &X509_free);
  // The value 2 stands for X.509 version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  // One authority signs several certificates, and each needs a serial number of its own.
  static long serial = 1;
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  // Valid from an hour ago until 30 days ahead, so a small clock difference doesn't matter.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 30);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // Without an issuer the certificate names itself, so its subject has to be filled in before it
  // is copied as the issuer name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // Alternative names mark a server certificate; without them an authority is made that may sign
  // others.
  if (altNames) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_subject_alt_name, altNames);
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  } else {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The hash is taken from the certificate's public key, which therefore has to be set by now.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  }
  // Signing comes last, since the signature covers all the fields and extensions set above.
  X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256());
  return cert;
}

// Either pointer may be null and is then left out, so one function writes both certificate and key
// files. The key is written without a passphrase.
void writePem(const fs::path& path, X509* cert, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  if (cert) PEM_write_X509(f, cert);
  if (key) PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
}

/// A server on loopback in a thread of its own, with the routes every case uses.
class Served {
public:
  explicit Served(std::unique_ptr<httplib::Server> server, int plainPort = 0) : server_(std::move(server)) {
    server_->Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    server_->Get("/to-file",
                 [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/hostname"); });
    server_->Get("/to-ftp",
                 [](const httplib::Request&, httplib::Response& r) { r.set_redirect("ftp://127.0.0.1:1/x"); });
    server_->Get("/to-http", [plainPort](const httplib::Request&, httplib::Response& r) {
      r.set_redirect("http://127.0.0.1:" + std::to_string(plainPort) + "/hello");
    });
    // Binding before the thread starts makes port() valid as soon as the object exists. The wait
    // for is_running() then keeps a test from calling a server that isn't listening yet.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Served() {
    // Ends the listening loop; without it the join would wait forever.
    server_->stop();
    thread_.join();
  }
  int port() const { return port_; }

private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
};

// Pumps the client until the callback has filled `got`, for at most 3000 rounds of 2 ms, about 6
// seconds. An empty result means that no answer came, which differs from an answer with `ok`
// false.
std::optional<eng::HttpResult> fetch(const std::string& url, const std::string& caFile) {
  eng::Http http;
  std::optional<eng::HttpResult> got;
  eng::HttpOptions options;
  options.caFile = caFile;
  http.get(
      url, [&](const eng::HttpResult& r) { got = r; }, options);
  for (int frame = 0; frame < 3000 && !got; ++frame) {
    http.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return got;
}

TEST(Https, TheCertificateAndTheNameAreCheckedAndRedirectsStayOnTheWeb) {
  eng::testing::TempDir temp;
  const fs::path dir = temp.path();
  const Key caKey = newKey(), serverKey = newKey(), otherKey = newKey();
  const Cert ca = makeCert(caKey.get(), "Plumora test authority", nullptr, nullptr, nullptr);
  const Cert forLoopback = makeCert(serverKey.get(), "127.0.0.1", "IP:127.0.0.1,DNS:localhost", ca.get(), caKey.get());
  // Signed by the same authority as the other one, so the name is the only reason left to refuse
  // it.
  const Cert forElsewhere = makeCert(otherKey.get(), "elsewhere.test", "DNS:elsewhere.test", ca.get(), caKey.get());
  writePem(dir / "ca.pem", ca.get(), nullptr);
  writePem(dir / "server.pem", forLoopback.get(), nullptr);
  writePem(dir / "server.key", nullptr, serverKey.get());
  writePem(dir / "other.pem", forElsewhere.get(), nullptr);
  writePem(dir / "other.key", nullptr, otherKey.get());
  const std::string caFile = (dir / "ca.pem").string();

  // Started first because the secure server's redirect to http needs its port. The PEM files above
  // must also be written before the secure servers are built from them.
  Served plain(std::make_unique<httplib::Server>());
  Served secure(std::make_unique<httplib::SSLServer>((dir / "server.pem").c_str(), (dir / "server.key").c_str()),
                plain.port());
  Served misnamed(std::make_unique<httplib::SSLServer>((dir / "other.pem").c_str(), (dir / "other.key").c_str()));
  const auto at = [](const Served& s, const char* path) {
    return "https://127.0.0.1:" + std::to_string(s.port()) + path;
  };

  struct Case {
    std::string name, url, caFile;
    bool ok;
  };
  // The trusted and untrusted cases fetch the same address and differ only in the authority file.
  // The redirect cases start at the trusted server, so what decides them is the scheme they are
  // sent to.
  const Case cases[] = {
      {"trusted", at(secure, "/hello"), caFile, true},
      {"by name", "https://localhost:" + std::to_string(secure.port()) + "/hello", caFile, true},
      {"untrusted authority", at(secure, "/hello"), "", false},
      {"certificate for another name", at(misnamed, "/hello"), caFile, false},
      {"redirect to http", at(secure, "/to-http"), caFile, true},
      {"redirect to a file", at(secure, "/to-file"), caFile, false},
      {"redirect to ftp", at(secure, "/to-ftp"), caFile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = fetch(c.url, c.caFile);
    // Keeps a request that ran out of time from passing as a refusal.
    ASSERT_TRUE(got) << "no answer";
    EXPECT_EQ(got->ok, c.ok) << got->error;
    if (c.ok) {
      EXPECT_EQ(got->body, "ok");
    } else {
      // A refusal has to give a reason and must not hand over the page's text.
      EXPECT_FALSE(got->error.empty());
      EXPECT_NE(got->body, "ok");
    }
  }
}

}  // namespace
}  // namespace plumora::testing
