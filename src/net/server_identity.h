// Who the game server is: what the TLS handshake proved about its certificate,
// the SHA-256 fingerprint of its public key, and the per-host store of keys
// trusted on first use ("server_keys.lst" in the configuration directory).
#pragma once
#include <string>

typedef struct ssl_st SSL;

// The file in the configuration directory that holds one "host fingerprint"
// line per server whose key was trusted on first use.
constexpr const char *TREL_SERVER_KEYS_FILE = "server_keys.lst";
// A fingerprint is 64 lowercase hexadecimal digits (SHA-256).
constexpr int TREL_FINGERPRINT_LENGTH = 64;
// The store holds at most this many hosts; the game server is one host, so
// more than a few lines mean a damaged file, which is read no further.
constexpr int TREL_SERVER_KEYS_MAX = 256;

// 1 when the peer of a finished handshake presented a certificate whose chain
// verified against the system's trust store and which matched the host name
// given to the socket; 0 otherwise (self-signed, expired, wrong name, none).
int trel_peer_chain_verified(SSL *ssl);
// The SHA-256 of the peer certificate's public key (its DER
// SubjectPublicKeyInfo) as 64 lowercase hex digits, or "" when there is no
// peer certificate. The key, not the certificate: a server that renews its
// certificate with the same key stays known.
std::string trel_peer_key_fingerprint(SSL *ssl);
// The fingerprint as the player reads it: "SHA256:" and the digits in groups
// of four separated by blanks, so that two of them compare at a glance.
std::string trel_fingerprint_display(const std::string &fingerprint);

// 1 when host can be a key of the store: 1 to 253 characters with no blank,
// control character or byte above 126.
int trel_server_key_host_is_valid(const std::string &host);
// 1 when text is 64 lowercase hexadecimal digits.
int trel_fingerprint_is_valid(const std::string &text);

// The keys trusted on first use, read from and written to the file in
// directory. Every call reads the file afresh: it is a few lines, read once
// per connection, and another client instance may have written it.
class trel_server_key_store {
public:
  explicit trel_server_key_store(const char *directory) : dir(directory ? directory : "") {}

  // The stored fingerprint of host, or "" when the host has none (or there
  // is no directory). Malformed lines are skipped.
  std::string find(const std::string &host) const;
  // Stores fingerprint for host, replacing any earlier one, in one atomic
  // file replacement. Returns 1 when written; 0 for a bad host or
  // fingerprint, no directory or a failed write (reported).
  int store(const std::string &host, const std::string &fingerprint);

private:
  std::string path() const { return dir + "/" + TREL_SERVER_KEYS_FILE; }
  std::string dir;
};

// What the client makes of a server after the handshake.
enum class trel_identity_verdict {
  verified,  // the chain verified against the trust store: accepted
  known,     // the key matches the one stored for the host: accepted
  first_use, // no key stored yet: accepted, and now stored
  unsaved,   // no key stored and storing it failed: accepted for now
  mismatch,  // a different key is stored: refused
  no_key,    // no peer certificate or key: refused
};

// Decides about a server from the handshake's findings: chain_verified and
// the key fingerprint offered, against the store for host (storing it on
// first use). *stored receives the stored fingerprint for a mismatch.
trel_identity_verdict trel_judge_server_identity(int chain_verified, const std::string &host,
                                                 const std::string &fingerprint,
                                                 trel_server_key_store &store, std::string *stored);
