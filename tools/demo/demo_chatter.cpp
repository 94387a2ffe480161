// The demo's talk: the townsfolk chatting on several channels now and then,
// the "channels" command that opens many channels at once, and the long
// "news" text with web addresses of every kind to click and drag across.
#include "demo_records.h"
#include "demo_session.h"

#include <string>

namespace {

struct chatter_line {
  const char *channel;
  const char *text;
};

const chatter_line chatter[] = {
    {"gossip",
     TREL_ANSI_MAGENTA "Mira gossips: Has anyone seen the rat king lately?" TREL_ANSI_RESET},
    {"auction", TREL_ANSI_YELLOW "Tibbs auctions: A fine copper dagger, 20 coins!" TREL_ANSI_RESET},
    {"newbie",
     TREL_ANSI_GREEN "Old Hal tells newbies: Type 'help' to see what you can do." TREL_ANSI_RESET},
    {"gossip",
     TREL_ANSI_MAGENTA "Yara gossips: The maps are at www.quenmar.example/maps" TREL_ANSI_RESET},
    {"ooc",
     TREL_ANSI_CYAN "Quill (OOC): Patch notes at https://quenmar.example/changes" TREL_ANSI_RESET},
    {"auction", TREL_ANSI_YELLOW "Tibbs auctions: No takers? 15 coins then." TREL_ANSI_RESET},
};

// Townsfolk speak about this often.
constexpr long long chatter_period_ms = 15000;

} // namespace

void trel_demo_session::npc_chatter() {
  if (now < next_chatter_at)
    return;
  const bool first = next_chatter_at == 0;
  next_chatter_at = now + chatter_period_ms;
  if (first)
    return;
  const chatter_line &line = chatter[chatter_index++ % (sizeof chatter / sizeof chatter[0])];
  hear_channel(line.channel, std::string(line.text) + "\n");
}

void trel_demo_session::do_channels() {
  // Thirty channels at once: the tabs share the row and the window's paging
  // control moves between the pages.
  send_text("Thirty channels open at once. Use the tabs and the paging control.\n");
  for (int i = 1; i <= 30; i++) {
    const std::string name = "channel" + std::to_string(i);
    hear_channel(name, "A voice on " + name + " says hello.\n");
  }
}

void trel_demo_session::do_news() {
  send_text(TREL_ANSI_BOLD
            "Quenmar News" TREL_ANSI_RESET "\n"
            "The town crier reads from a long scroll. Drag across it to copy it, or click\n"
            "an address to open it in your browser.\n\n"
            "* The maps moved to http://quenmar.example/maps?zv and the old address\n"
            "  www.quenmar.example/maps still works.\n"
            "* The shops list (see quenmar.example:8080/shops) is updated weekly.\n"
            "* Questions? Read the FAQ (https://quenmar.example/faq) first.\n"
            "* Files for the patient: ftp://files.quenmar.example/pub/readme.txt.\n"
            "* Write to crier@quenmar.example with news, but mail is not a link.\n"
            "* This client is version 1.2.3 of its line, and 1.2.3 is not a web address.\n"
            "* A bare host such as quenmar.org opens too.\n\n");
  for (int i = 1; i <= 40; i++)
    send_text("  Day " + std::to_string(i) +
              ": the rats of the forest grew bolder, the baker sold out of bread by noon,\n"
              "  and the river rose a hand's width along the old stone wall.\n");
}
