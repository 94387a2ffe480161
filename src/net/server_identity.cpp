// Server identity: the handshake's verification result, the public-key
// fingerprint, the trusted-on-first-use key store and the verdict.
#include "net/server_identity.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "support/debug_log.h"
#include "support/safe_file_write.h"

namespace {

constexpr int report_source = 8;
// A line of the store: a host name (at most 253), a blank, 64 digits and a
// line feed fit well inside this; a longer line is malformed.
constexpr int line_size = 512;
constexpr int host_max = 253;

struct key_line {
  std::string host;
  std::string fingerprint;
};

// Splits one line of the store into host and fingerprint; false when it is
// not "host fingerprint" with both parts valid.
bool parse_line(const char *text, key_line *out) {
  const char *blank = strchr(text, ' ');
  if (!blank)
    return false;
  std::string host(text, static_cast<size_t>(blank - text));
  std::string fingerprint(blank + 1);
  while (!fingerprint.empty() && (fingerprint.back() == '\n' || fingerprint.back() == '\r'))
    fingerprint.pop_back();
  if (!trel_server_key_host_is_valid(host) || !trel_fingerprint_is_valid(fingerprint))
    return false;
  out->host = host;
  out->fingerprint = fingerprint;
  return true;
}

// Every well-formed line of the file at path, in file order; an absent file
// gives none.
std::vector<key_line> read_lines(const std::string &path) {
  std::vector<key_line> lines;
  FILE *file = fopen(path.c_str(), "r");
  if (!file)
    return lines;
  char text[line_size];
  while (static_cast<int>(lines.size()) < TREL_SERVER_KEYS_MAX && fgets(text, sizeof text, file)) {
    size_t length = strlen(text);
    if (length > 0 && text[length - 1] != '\n' && !feof(file)) {
      // Too long to be ours: skip the rest of it.
      int c;
      while ((c = fgetc(file)) != EOF && c != '\n') {
      }
      continue;
    }
    key_line line;
    if (parse_line(text, &line))
      lines.push_back(line);
  }
  fclose(file);
  return lines;
}

} // namespace

int trel_peer_chain_verified(SSL *ssl) {
  if (!ssl)
    return 0;
  // The verification result is X509_V_OK also when no certificate came, so
  // the certificate's presence is checked first.
  X509 *certificate = SSL_get0_peer_certificate(ssl);
  if (!certificate)
    return 0;
  return SSL_get_verify_result(ssl) == X509_V_OK ? 1 : 0;
}

std::string trel_peer_key_fingerprint(SSL *ssl) {
  if (!ssl)
    return "";
  X509 *certificate = SSL_get0_peer_certificate(ssl);
  if (!certificate)
    return "";
  // The whole SubjectPublicKeyInfo (algorithm and key), as "openssl pkey
  // -pubin -outform DER" writes it, so the player can check it with the tool.
  unsigned char *der = nullptr;
  int der_length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &der);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_length = 0;
  int hashed = der_length > 0 &&
               EVP_Digest(der, static_cast<size_t>(der_length), digest, &digest_length,
                          EVP_sha256(), nullptr);
  OPENSSL_free(der);
  if (!hashed || digest_length * 2 != TREL_FINGERPRINT_LENGTH) {
    trel_report("Error in trel_peer_key_fingerprint(), unable to hash the server's key.",
                TREL_REPORT_ERROR, report_source);
    return "";
  }
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < digest_length; i++) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

std::string trel_fingerprint_display(const std::string &fingerprint) {
  std::string text = "SHA256:";
  for (size_t i = 0; i < fingerprint.size(); i += 4) {
    if (i > 0)
      text += ' ';
    text += fingerprint.substr(i, 4);
  }
  return text;
}

int trel_server_key_host_is_valid(const std::string &host) {
  if (host.empty() || host.size() > host_max)
    return 0;
  for (unsigned char c : host)
    if (c <= ' ' || c > '~')
      return 0;
  return 1;
}

int trel_fingerprint_is_valid(const std::string &text) {
  if (text.size() != TREL_FINGERPRINT_LENGTH)
    return 0;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return 0;
  return 1;
}

std::string trel_server_key_store::find(const std::string &host) const {
  if (dir.empty() || !trel_server_key_host_is_valid(host))
    return "";
  for (const key_line &line : read_lines(path()))
    if (line.host == host)
      return line.fingerprint;
  return "";
}

int trel_server_key_store::store(const std::string &host, const std::string &fingerprint) {
  // Without a directory there is nowhere to remember anything; the caller says so.
  if (dir.empty())
    return 0;
  if (!trel_server_key_host_is_valid(host) || !trel_fingerprint_is_valid(fingerprint)) {
    trel_report("Error in trel_server_key_store::store(), a bad host name or key.",
                TREL_REPORT_ERROR, report_source);
    return 0;
  }
  std::string text;
  bool replaced = false;
  for (const key_line &line : read_lines(path())) {
    if (line.host == host) {
      if (replaced)
        continue;
      text += host + " " + fingerprint + "\n";
      replaced = true;
    } else {
      text += line.host + " " + line.fingerprint + "\n";
    }
  }
  if (!replaced)
    text += host + " " + fingerprint + "\n";
  if (trel_safe_file_write(path().c_str(), text.data(), text.size()) != TREL_SAFE_WRITE_OK) {
    if (debug_level >= 1)
      trel_client_debug_printf("Unable to save the server key file '%s'.\n", path().c_str());
    return 0;
  }
  return 1;
}

trel_identity_verdict trel_judge_server_identity(int chain_verified, const std::string &host,
                                                 const std::string &fingerprint,
                                                 trel_server_key_store &store,
                                                 std::string *stored) {
  if (!trel_fingerprint_is_valid(fingerprint))
    return trel_identity_verdict::no_key;
  if (chain_verified)
    return trel_identity_verdict::verified;
  std::string known = store.find(host);
  if (known.empty())
    return store.store(host, fingerprint) ? trel_identity_verdict::first_use
                                          : trel_identity_verdict::unsaved;
  if (known == fingerprint)
    return trel_identity_verdict::known;
  if (stored)
    *stored = known;
  return trel_identity_verdict::mismatch;
}
