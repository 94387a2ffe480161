// The tag dispatcher: login, session events and text redirection are the
// session's own; every other record goes through the record router to the
// panel modules that registered for its tag.
#include "session/session.h"

#include "config/config_store.h"
#include "support/debug_log.h"
#include "support/text_utils.h"

#include <cstring>
#include <string>

namespace {

void warn_no_handler(const char *name) {
  if (debug_level >= 2)
    trel_client_debug_printf(
        "Warning in trel_mw::process_tagged_data(), no handler for tag '%s'.\n", name);
}

} // namespace

void trel_session::process_tagged_data(const char *name, const char *data, int length) {
  if (!name)
    return;
  if (!data) {
    data = "";
    length = 0;
  }
  int number = 0;
  trel_tag tag = classify_tag(name, &number);
  switch (tag) {
  case trel_tag::login:
    login(data);
    break;
  case trel_tag::uuid:
    output_router.wait_for_text(); // the settings' observers may reach the main pane
    trel_config().set_uuid(data);
    break;
  case trel_tag::event:
    output_router.wait_for_text();
    event(data);
    break;
  case trel_tag::dirs:
    dirs(data);
    record_router.route(tag, 0, data, length);
    break;
  case trel_tag::sound:
    if (trel_config().GetSystemAudio())
      record_router.route(tag, 0, data, length);
    break;
  case trel_tag::append:
    redirect(data, false);
    break;
  case trel_tag::divert:
    redirect(data, true);
    break;
  case trel_tag::unappend:
    output_router.end_redirect(false);
    break;
  case trel_tag::undivert:
    output_router.end_redirect(true);
    break;
  case trel_tag::chdiv:
    output_router.channel_divert(data);
    break;
  case trel_tag::chudiv:
    output_router.channel_undivert();
    break;
  case trel_tag::unknown:
  case trel_tag::colorflash:
  case trel_tag::ping:
    // The last two are routed by the session itself, never by name.
    warn_no_handler(name);
    break;
  case trel_tag::hint_button:
    // "b<n>t" records (a "t" right after the digits) are not button
    // definitions: the hint column ignores them without a word.
    if (name[1 + strspn(name + 1, "0123456789")] == 't')
      break;
    record_router.route(tag, number, data, length);
    break;
  default:
    // Records of panes that are switched off still reach their module, which
    // keeps the values for when the pane is shown again.
    record_router.route(tag, number, data, length);
    break;
  }
}

// A login only marks the work: a server that sends thousands of "login"
// records in a burst must not re-apply fonts and re-break the scrollback for
// each. The session state changes at once, since the records that follow in
// the same batch may depend on it.
void trel_session::login(const char *data) {
  login_pending = true;
  login_has_name = data[0] != 0;
  if (login_has_name) {
    const char *end = strchr(data, '\n');
    size_t length = end ? static_cast<size_t>(end - data) : strlen(data);
    if (length > TREL_TEXT_SIZE - 1)
      length = TREL_TEXT_SIZE - 1;
    login_name.assign(data, length);
  } else {
    login_name.clear();
  }
  session = logged_in;
}

void trel_session::run_marked_work() {
  trel_debug_server_scope server_caused;
  if (login_pending) {
    login_pending = false;
    // Settings are applied once per character and connection: the same
    // name again changes nothing.
    if (!login_applied || !login_has_name || login_name != applied_name) {
      if (login_has_name) {
        host.set_title(("Quenmar - Player " + login_name).c_str());
        host.character_logged_in(login_name.c_str());
      } else {
        host.character_logged_in(nullptr);
      }
      login_applied = login_has_name;
      applied_name = login_name;
    }
    host.set_history_bank(2);
    host.leave_password_mode();
    host.mark_status_dirty();
  }
  trel_config().save_marked();
}

// The first word switches the direction buttons; the exits word is read by
// the receivers. A bad first word still lets the exits through.
void trel_session::dirs(const char *data) {
  if (!word_equal(data, "on") && !word_equal(data, "off") && debug_level >= 2)
    trel_client_debug_printf("Warning in trel_mw::process_tagged_data(), bad dirs string '%s'.\n",
                             data);
}

void trel_session::event(const char *data) {
  const char *rest = nullptr;
  switch (classify_event(data, &rest)) {
  case trel_event::colorflash:
    if (trel_config().get_colorflash_enable()) {
      const char *list = rest ? rest : "";
      record_router.route(trel_tag::colorflash, 0, list, static_cast<int>(strlen(list)));
    }
    break;
  case trel_event::zvpong:
    ping_reply();
    break;
  case trel_event::newcreate:
    session = creating;
    break;
  case trel_event::logoff:
    session = logged_off;
    break;
  case trel_event::unhandled:
    if (debug_level >= 2)
      trel_client_debug_printf(
          "Warning in trel_mw::process_tagged_data(), got unhandled event '%s'.\n", data);
    break;
  }
}

void trel_session::redirect(const char *name, bool replace) {
  if (output_router.redirect(name, replace))
    return;
  output_router.wait_for_text();
  // The text that follows lands in the main pane instead of being lost.
  print_local("\n");
  print_local("Sorry, no popup window by that name has been defined.\n");
  print_local("\n");
  host.message_flush();
}
