// The server's identity at connect time: a certificate from a known
// authority, or the key trusted on first use; the refusal of a changed key
// and "//acceptkey", which replaces the stored key once the player confirms.
#include "session/session.h"

#include "net/server_identity.h"
#include "support/config_dir.h"
#include "support/debug_log.h"
#include "support/text_utils.h"

namespace {

// The only argument that makes //acceptkey store the refused key; any other word, or none, shows
// the key and asks for confirmation again.
constexpr const char *CONFIRM_WORD = "confirm";

} // namespace

// Returns 1 to let the connection go on and 0 after ending it. The verdict weighs whether the
// peer's chain verified, the host name and the offered fingerprint against the key store, and
// fills stored with the remembered key, which only the mismatch report uses.
int trel_session::check_server_identity() {
  const std::string offered = socket.peer_key_fingerprint();
  trel_server_key_store store(trel_client_get_config_directory());
  std::string stored;
  switch (trel_judge_server_identity(socket.peer_chain_verified(), game_host, offered, store,
                                     &stored)) {
  case trel_identity_verdict::verified:
  case trel_identity_verdict::known:
    // An accepted identity drops any earlier refusal, so a later //acceptkey has nothing to store.
    refused_key.clear();
    return 1;
  case trel_identity_verdict::first_use:
    refused_key.clear();
    print_local("The server's certificate is not signed by an authority this system knows.\n");
    print_local("Its key is now remembered for ");
    print_local(game_host.c_str());
    print_local(" and checked at every connection:\n");
    print_local(trel_fingerprint_display(offered).c_str());
    print_local("\n");
    return 1;
  // The key could not be remembered: the connection still goes on, the failure shows only in the
  // debug log, and refused_key is left as it stands.
  case trel_identity_verdict::unsaved:
    if (debug_level >= 1)
      trel_client_debug_printf("Error in trel_session::check_server_identity(), unable to "
                               "remember the key of '%s'; accepting it for this connection.\n",
                               game_host.c_str());
    return 1;
  case trel_identity_verdict::mismatch:
    if (debug_level >= 1)
      trel_client_debug_printf("Refused the server '%s': it offered the key %s, the remembered "
                               "key is %s.\n",
                               game_host.c_str(), trel_fingerprint_display(offered).c_str(),
                               trel_fingerprint_display(stored).c_str());
    // The offered key is kept so that //acceptkey stores exactly the key that was refused here;
    // the connection ends before the warning is printed.
    refused_key = offered;
    end_connection();
    print_key_mismatch(stored, offered);
    return 0;
  // Falls out of the switch to the refusal below; refused_key is not touched.
  case trel_identity_verdict::no_key:
    break;
  }
  end_connection();
  print_local("\n");
  print_local("The server showed no key to prove who it is.  Not connecting.\n");
  return 0;
}

// The warning line goes straight to the host in the bright style; the rest is plain text, with
// both keys in display form.
void trel_session::print_key_mismatch(const std::string &stored, const std::string &offered) {
  print_local("\n");
  host.message_text("WARNING: the server's key has changed.  Not connecting.",
                    trel_message_style::bright);
  print_local("\n\n");
  print_local("Server:           ");
  print_local(game_host.c_str());
  print_local("\nKey remembered:   ");
  print_local(trel_fingerprint_display(stored).c_str());
  print_local("\nKey offered now:  ");
  print_local(trel_fingerprint_display(offered).c_str());
  print_local("\n\n");
  print_local("Someone may be posing as the server to read what you type, your password too.\n");
  print_local("Only if the game announced a new key, type '");
  print_highlight("//acceptkey");
  print_local("' to replace the remembered key, then '");
  print_highlight("connect");
  print_local("'.\n");
}

// Only a pending refusal together with the confirm word writes the store; without the word, the
// refused key is shown and the command to confirm it is suggested.
void trel_session::accept_key_command(const char *argument) {
  begin_client_message();
  if (refused_key.empty()) {
    print_local("No server key is waiting to be accepted.\n");
    return;
  }
  if (!argument || !word_equal(argument, CONFIRM_WORD)) {
    print_local("This replaces the key remembered for ");
    print_local(game_host.c_str());
    print_local(" with the key it offered last:\n");
    print_local(trel_fingerprint_display(refused_key).c_str());
    print_local("\nTo confirm, type '");
    print_highlight("//acceptkey confirm");
    print_local("'.\n");
    return;
  }
  trel_server_key_store store(trel_client_get_config_directory());
  // On failure refused_key stays set, so the player can try //acceptkey confirm again.
  if (!store.store(game_host, refused_key)) {
    print_local("Unable to save the new key (see the debug log); nothing changed.\n");
    return;
  }
  refused_key.clear();
  print_local("The new key of ");
  print_local(game_host.c_str());
  print_local(" is remembered.  Type '");
  print_highlight("connect");
  print_local("' to connect.\n");
}
