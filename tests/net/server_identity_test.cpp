// Server identity: the key store file, the verdict, and what a real TLS
// handshake on loopback yields (the key fingerprint, SNI, verification against
// a trust anchor and the host name).
#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/net_test_support.h"
#include "net/server_identity.h"
#include "net/socket_fixture.h"
#include "net/ssl_startup.h"
#include "tls_server.h"

namespace {

// Two different well-formed keys of 64 lowercase hex digits; the store refuses upper case and any
// other length, as the next test shows.
const std::string KEY_A(64, 'a');
const std::string KEY_B = std::string(32, '0') + std::string(32, 'f');

std::string read_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::string &path, const std::string &text) {
  std::ofstream out(path);
  out << text;
}

// The fingerprint of the public key in the certificate file, computed by the
// openssl tool: an independent check of our own hashing.
std::string tool_fingerprint(const std::string &certificate) {
  // Extracts the certificate's public key, converts it to DER and hashes it with SHA-256; with -r
  // the hex digest starts the line, so its first 64 characters are the fingerprint. The path is
  // single-quoted for the shell.
  std::string command = "openssl x509 -in '" + certificate +
                        "' -pubkey -noout | openssl pkey -pubin -outform DER | "
                        "openssl dgst -sha256 -r";
  FILE *pipe = popen(command.c_str(), "r");
  // On failure an empty string is returned, which can never equal a real fingerprint, so the
  // comparison fails rather than passing silently.
  if (!pipe)
    return "";
  char line[256] = {0};
  if (!fgets(line, sizeof line, pipe))
    line[0] = 0;
  pclose(pipe);
  return std::string(line).substr(0, 64);
}

TEST(ServerKeyStore, FirstStoreFindAndReplaceKeepOtherHosts) {
  net_temp_dir dir;
  trel_server_key_store store(dir.path().c_str());
  EXPECT_EQ(store.find("localhost"), "") << "no file yet";
  ASSERT_EQ(store.store("localhost", KEY_A), 1);
  ASSERT_EQ(store.store("game.example.org", KEY_B), 1);
  EXPECT_EQ(store.find("localhost"), KEY_A);
  EXPECT_EQ(store.find("game.example.org"), KEY_B);
  ASSERT_EQ(store.store("localhost", KEY_B), 1);
  EXPECT_EQ(store.find("localhost"), KEY_B);
  // Replacing a key rewrites that host's line in place, so localhost keeps its place ahead of the
  // other host in server_keys.lst.
  EXPECT_EQ(read_text(dir.path() + "/server_keys.lst"),
            "localhost " + KEY_B + "\ngame.example.org " + KEY_B + "\n");
}

TEST(ServerKeyStore, RefusesBadHostsAndKeysAndSkipsDamagedLines) {
  net_temp_dir dir;
  trel_server_key_store store(dir.path().c_str());
  struct {
    const char *host;
    std::string key;
  } refused[] = {
      {"", KEY_A},           {"two words", KEY_A},       {"tab\there", KEY_A},
      {"line\nfeed", KEY_A}, {"localhost", "abc"},       {"localhost", std::string(64, 'A')},
      {"localhost", ""},     {"localhost", KEY_A + "0"},
  };
  // Refused are an empty host, hosts with a space, tab or line feed, and keys that are too short,
  // upper case, empty or 65 characters long.
  for (const auto &entry : refused)
    EXPECT_EQ(store.store(entry.host, entry.key), 0) << "'" << entry.host << "' " << entry.key;
  EXPECT_EQ(trel_server_key_store(nullptr).store("localhost", KEY_A), 0) << "no directory";

  // Three damaged lines come before one good line: one with no key, one with a short key, and one
  // whose 5000-character host has a valid key.
  write_text(dir.path() + "/server_keys.lst", "garbage\nlocalhost short\n" +
                                                  std::string(5000, 'x') + " " + KEY_B +
                                                  "\nlocalhost " + KEY_A + "\n");
  EXPECT_EQ(store.find("localhost"), KEY_A) << "the good line after the damaged ones";
  ASSERT_EQ(store.store("other", KEY_B), 1);
  EXPECT_EQ(read_text(dir.path() + "/server_keys.lst"),
            "localhost " + KEY_A + "\nother " + KEY_B + "\n")
      << "damaged lines are dropped at the next write";
}

TEST(ServerIdentityVerdict, EachCase) {
  net_temp_dir dir;
  trel_server_key_store store(dir.path().c_str());
  std::string stored;
  // An empty fingerprint gives no_key; a verified chain gives verified and pins nothing; an
  // unknown key on an unverified chain is stored as first_use, the same key later is known, and a
  // different key is a mismatch that reports the pinned key through stored.
  EXPECT_EQ(trel_judge_server_identity(0, "h", "", store, &stored), trel_identity_verdict::no_key);
  EXPECT_EQ(trel_judge_server_identity(1, "h", KEY_A, store, &stored),
            trel_identity_verdict::verified);
  EXPECT_EQ(store.find("h"), "") << "a verified server's key is not pinned";
  EXPECT_EQ(trel_judge_server_identity(0, "h", KEY_A, store, &stored),
            trel_identity_verdict::first_use);
  EXPECT_EQ(store.find("h"), KEY_A);
  EXPECT_EQ(trel_judge_server_identity(0, "h", KEY_A, store, &stored),
            trel_identity_verdict::known);
  EXPECT_EQ(trel_judge_server_identity(0, "h", KEY_B, store, &stored),
            trel_identity_verdict::mismatch);
  EXPECT_EQ(stored, KEY_A);
  EXPECT_EQ(store.find("h"), KEY_A) << "a refused key never replaces the stored one";
  EXPECT_EQ(trel_judge_server_identity(1, "h", KEY_B, store, &stored),
            trel_identity_verdict::verified)
      << "a certificate from a trusted authority overrides the pin";
  trel_server_key_store nowhere(nullptr);
  // A store with no directory cannot pin, so a key that would otherwise be first_use comes back as
  // unsaved.
  EXPECT_EQ(trel_judge_server_identity(0, "h", KEY_A, nowhere, &stored),
            trel_identity_verdict::unsaved);
}

TEST(ServerIdentityVerdict, DisplayGroupsTheDigits) {
  // The prefix "SHA256:" is followed by the digits in groups of four separated by spaces.
  EXPECT_EQ(trel_fingerprint_display("0123456789abcdef"), "SHA256:0123 4567 89ab cdef");
}

class HandshakeIdentity : public socket_fixture {};

TEST_F(HandshakeIdentity, SelfSignedServerGivesItsKeyButNoVerifiedChain) {
  start_server(true);
  client.set_server_name("localhost");
  ASSERT_EQ(connect_client(true), 1);
  // The self-signed test certificate is not among the client's trust anchors here, so the key is
  // still reported but the chain does not verify.
  EXPECT_EQ(client.peer_chain_verified(), 0);
  std::string fingerprint = client.peer_key_fingerprint();
  EXPECT_EQ(fingerprint, tool_fingerprint(test_certificate_path()));
  EXPECT_EQ(trel_fingerprint_is_valid(fingerprint), 1);
}

TEST_F(HandshakeIdentity, PlainConnectionHasNoKey) {
  start_server(false);
  ASSERT_EQ(connect_client(false), 1);
  EXPECT_EQ(client.peer_key_fingerprint(), "");
  EXPECT_EQ(client.peer_chain_verified(), 0);
}

// The name the client sends in its hello (SNI), as a server sees it.
std::string server_name_seen;
// Runs on the server during the handshake; it records the name from the client hello, or "(none)",
// and returns OK so the handshake goes on.
int remember_server_name(SSL *ssl, int *, void *) {
  const char *name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
  server_name_seen = name ? name : "(none)";
  return SSL_TLSEXT_ERR_OK;
}

TEST_F(HandshakeIdentity, HostNameGoesIntoTheHelloButAnAddressDoesNot) {
  trel_tls_server_context context;
  std::string error;
  ASSERT_EQ(context.load(test_certificate_path(), test_key_path(), &error), 1) << error;
  SSL_CTX_set_tlsext_servername_callback(context.get(), remember_server_name);
  trel_tls_listener listener;
  ASSERT_EQ(listener.open(0, 4, &error), 1) << error;
  struct {
    const char *name;
    const char *seen;
  } cases[] = {{"localhost", "localhost"}, {"127.0.0.1", "(none)"}};
  for (const auto &entry : cases) {
    server_name_seen.clear();
    // The server side runs on its own thread and handles one connection; server_name_seen is read
    // only after join(), which orders the thread's write before the read.
    std::thread peer([&] {
      trel_tls_connection connection;
      int descriptor = listener.accept_connection(patience_ms);
      if (descriptor >= 0 && connection.attach(descriptor, context.get()))
        connection.handshake(patience_ms);
      // When the callback did not store a name, "(none)" is used, so the expectation holds whether
      // the callback ran with no name or not at all.
      if (server_name_seen.empty())
        server_name_seen = "(none)";
    });
    trel_tcp_socket socket;
    socket.enable_ssl();
    socket.set_server_name(entry.name);
    EXPECT_EQ(socket.blocking_connect(&address, listener.port(), patience_ms), 1);
    peer.join();
    socket.close();
    EXPECT_EQ(server_name_seen, entry.seen) << entry.name;
  }
}

// With the test certificate added to the client's trust anchors, the chain
// verifies, but only under the name the certificate carries.
TEST_F(HandshakeIdentity, TrustedChainVerifiesOnlyForItsHostName) {
  FILE *file = fopen(test_certificate_path().c_str(), "r");
  ASSERT_NE(file, nullptr);
  X509 *certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
  fclose(file);
  ASSERT_NE(certificate, nullptr);
  X509_STORE *anchors = SSL_CTX_get_cert_store(trel_ssl_context());
  // The certificate is added as a trust anchor to the context that trel_ssl_context() returns and
  // is never removed here, so later handshakes that use that context also trust it.
  X509_STORE_add_cert(anchors, certificate);
  X509_free(certificate);

  start_server(true);
  struct {
    const char *name;
    int verified;
  } cases[] = {{"localhost", 1}, {"127.0.0.1", 0}, {"elsewhere.example", 0}};
  for (const auto &entry : cases) {
    client.set_server_name(entry.name);
    ASSERT_EQ(connect_client(true), 1) << entry.name;
    EXPECT_EQ(client.peer_chain_verified(), entry.verified) << entry.name;
    // The client is closed after each case so the next connect_client() starts a new handshake
    // under the next name.
    client.close();
  }
}

} // namespace
