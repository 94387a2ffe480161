// The commands a demo player can type, and the rat fight in the forest.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "demo_records.h"
#include "demo_session.h"

namespace {

// Longest text a player can say or chat; the rest is cut.
constexpr size_t spoken_text_max = 300;

// The rat's full health; combat_round reports its remaining health as a percentage of this value.
constexpr int rat_health = 30;
constexpr long long first_round_delay_ms = 1000;
constexpr long long round_period_ms = 2000;
constexpr long long rat_return_delay_ms = 20000;
constexpr long long spell_duration_ms = 30000;
constexpr int spell_mana = 10;
// Experience is kept in tenths of a percent and 1000 makes a level, so seven kills from zero give
// 1050: one level with 50 left over.
constexpr int rat_experience = 150; // tenths of a percent
// Cost of a step into a room with a rat; every other step costs 1.
constexpr int forest_move_cost = 2;

// Index 0, burning hands, is the spell combat_round checks for extra damage.
const char *const spell_names[3] = {"burning hands", "shocking grasp", "sickening touch"};

// What the keys F1 to F8 run (the client sends "f01" to "f08").
const char *const fkey_commands[8] = {
    "look", "score", "who", "help", "kill rat", "chat Hello, everyone!", "sleep", "wake"};

// Targets of the client's "config" record that know the word "flash".
const char *const flash_targets[] = {"automap",       "hint_buttons", "status_bar",
                                     "popup_buttons", "main_window",  "input_window"};

// Each char goes through unsigned char before tolower, since passing a negative char value to
// tolower is undefined.
std::string lower_case(const std::string &text) {
  std::string lower;
  for (char c : text)
    lower += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Only spaces and tabs are trimmed; an all-blank text gives an empty string.
std::string trimmed(const std::string &text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos)
    return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

} // namespace

// Splits the line into a lowercase first word and trimmed arguments, dispatches on the word, and
// ends with one prompt unless a branch returns after sending its own prompt or none.
void trel_demo_session::run_command(const std::string &line) {
  std::string command = trimmed(line);
  if (command.empty()) {
    send_prompt(true);
    return;
  }
  // With no blank, substr takes the whole command as the word and args stays empty.
  size_t blank = command.find_first_of(" \t");
  std::string word = lower_case(command.substr(0, blank));
  std::string args = blank == std::string::npos ? std::string() : trimmed(command.substr(blank));

  // A function-key code runs its mapped command through this same method, which sends its own
  // prompt; returning here avoids a second one.
  if (word.size() == 3 && word[0] == 'f' && word[1] == '0' && word[2] >= '1' && word[2] <= '8') {
    run_command(fkey_commands[word[2] - '1']);
    return;
  }

  bool quiet = false;
  // Walk words give a direction, or -1 for any other word.
  trel_demo_walk_word walk = trel_demo_world::parse_walk_word(word);
  // A reply starts on a line of its own, below the prompt and the client's
  // echo of the command; room descriptions bring their own blank line.
  bool room_reply = walk.direction != -1 || word == "l" || word == "look";
  // Answers that go only into an open popup skip the blank line that separates a reply in the main
  // pane.
  bool silent_score = ((word == "score" || word == "sc") && score_popup_just_opened &&
                       open_popups.count("score")) ||
                      (word == "who" && open_popups.count("who")) ||
                      (word == "legend" && open_popups.count("legend"));
  // Quit sends no separating blank line.
  if (!room_reply && !silent_score && word != "quit")
    send_text("\n");
  if (walk.direction != -1) {
    do_walk(walk.direction, walk.bump);
  } else if (word == "l" || word == "look") {
    do_look();
    // After looking, the map is redrawn for the current room without a scroll or zoom.
    send_room_records('@', 0);
  } else if (word == "say") {
    do_say(args);
  } else if (word == "chat") {
    do_chat(args);
  } else if (word == "who") {
    do_who();
    // With the who popup open, the list went to the popup, so a plain prompt follows and the final
    // one is skipped.
    if (open_popups.count("who")) {
      send_prompt(false);
      return;
    }
  } else if (word == "legend") {
    do_legend();
    if (open_popups.count("legend")) {
      send_prompt(false);
      return;
    }
  } else if (word == "show" || word == "hide") {
    do_display(args, word == "show");
  } else if (word == "help") {
    do_help();
  } else if (word == "score" || word == "sc") {
    // The client asks for the sheet by itself right after the player opens
    // its popup; that request needs no words in the main pane.
    quiet = score_popup_just_opened && open_popups.count("score");
    // Cleared so that only the first request after the popup opens is quiet.
    score_popup_just_opened = false;
    do_score();
    if (quiet) {
      send_prompt(false);
      return;
    }
  } else if (word == "quit" && lower_case(args) == "-check") {
    // The client asks this before it offers to log off: only a warning.
    send_text("\nIf you quit now, you leave the realm; your character is saved.\n");
  } else if (word == "quit") {
    // Quitting ends the session's stay, so no prompt follows.
    do_quit();
    return;
  } else if (word == "recall") {
    // Recall sends its own prompt on every path.
    do_recall();
    return;
  } else if (word == "colours" || word == "colors") {
    do_colours();
  } else if (word == "kill" || word == "k") {
    do_kill(args);
  } else if (word == "flee") {
    do_flee();
  } else if (word == "sleep") {
    do_sleep();
  } else if (word == "wake") {
    do_wake();
  } else if (word == "wield") {
    do_wield();
  } else if (word == "remove") {
    do_remove();
  } else if (word == "cast") {
    do_cast(args);
  } else if (word == "group") {
    do_group();
  } else if (word == "flash") {
    do_flash(args);
  } else if (word == "version") {
    do_version();
  } else if (word == "time") {
    do_time(lower_case(args));
  } else if (word == "channels") {
    do_channels();
  } else if (word == "news") {
    do_news();
  } else {
    send_text("Huh?\n");
  }
  send_prompt(true);
}

// Sends the room's name, description and exits, then the other players in the same room and the
// rat if there is one.
void trel_demo_session::do_look() {
  const trel_demo_world &world = hub.world();
  const trel_demo_room &here = world.room(room_index);
  send_text("\n" TREL_ANSI_BOLD TREL_ANSI_CYAN + here.name + TREL_ANSI_RESET "\n");
  send_text(here.description);
  std::string exits;
  for (int d = 0; d < trel_demo_direction_count; d++)
    if (here.exits[d].target >= 0) {
      if (!exits.empty())
        exits += ' ';
      exits += trel_demo_world::direction_name(d);
    }
  send_text(TREL_ANSI_GREEN "[Exits: " + exits + "]" TREL_ANSI_RESET "\n");
  for (trel_demo_session *other : hub.players())
    if (other != this && other->room() == room_index)
      send_text(TREL_ANSI_YELLOW + other->name() + " is standing here." TREL_ANSI_RESET "\n");
  if (rat_here())
    send_text(in_combat ? TREL_ANSI_RED "A giant rat is here, fighting you!" TREL_ANSI_RESET "\n"
                        : TREL_ANSI_RED "A giant rat is here, gnawing on a root." TREL_ANSI_RESET
                                        "\n");
}

// Checks run in order: asleep, no exit (with a walkfail record carrying bump when it is not
// negative), not enough movement; a fight is only ended once the step will surely happen.
void trel_demo_session::do_walk(int direction, int bump) {
  const trel_demo_world &world = hub.world();
  if (asleep) {
    send_text("You cannot walk in your sleep. Type " TREL_ANSI_BOLD "wake" TREL_ANSI_RESET
              " first.\n");
    return;
  }
  if (direction < 0 || world.room(room_index).exits[direction].target < 0) {
    send_text("\nAlas, you cannot go that way.\n");
    if (bump >= 0)
      send_record("walkfail", std::to_string(bump));
    return;
  }
  const trel_demo_exit &exit = world.room(room_index).exits[direction];
  // Entering a rat room costs 2 movement, any other room 1; for example, with 1 movement left the
  // forest is out of reach.
  int cost = world.room(exit.target).has_rat ? forest_move_cost : 1;
  if (move < cost) {
    send_text("You are too exhausted to walk any further. Rest a while.\n");
    return;
  }
  if (in_combat)
    do_flee();
  // The leaving message goes to the old room before room_index changes, and the arrival message to
  // the new room after.
  tell_room(TREL_ANSI_YELLOW + player_name + " leaves " +
            trel_demo_world::direction_name(direction) + "." TREL_ANSI_RESET "\n");
  room_index = exit.target;
  move -= cost;
  tell_room(TREL_ANSI_YELLOW + player_name + " arrives from " +
            trel_demo_world::arrival_from(direction) + "." TREL_ANSI_RESET "\n");
  // A nonzero link on the exit plays the door sound.
  if (exit.link != 0)
    send_record("sound", "doors/creak");
  do_look();
  // The map scrolls in from the direction of the step; a change of level
  // zooms instead.
  if (direction == trel_demo_up)
    send_room_records('@', 'B');
  else if (direction == trel_demo_down)
    send_room_records('@', 'A');
  else
    send_room_records(trel_demo_world::move_letter(direction), 0);
}

void trel_demo_session::do_say(const std::string &text) {
  // The text is cleaned and cut to 300 characters; an empty result asks what to say.
  std::string said = trel_demo_clean_player_text(text, spoken_text_max);
  if (said.empty()) {
    send_text("Say what?\n");
    return;
  }
  send_text(TREL_ANSI_GREEN "You say '" + said + "'" TREL_ANSI_RESET "\n");
  tell_room(TREL_ANSI_GREEN + player_name + " says '" + said + "'" TREL_ANSI_RESET "\n");
}

void trel_demo_session::do_chat(const std::string &text) {
  std::string said = trel_demo_clean_player_text(text, spoken_text_max);
  if (said.empty()) {
    send_text("Chat what?\n");
    return;
  }
  // Every player hears the line on the chat channel, the speaker as "You chat".
  for (trel_demo_session *other : hub.players()) {
    std::string who = other == this ? std::string("You chat") : player_name + " chats";
    other->hear_channel("chat", TREL_ANSI_MAGENTA + who + " '" + said + "'" TREL_ANSI_RESET "\n");
  }
}

void trel_demo_session::do_who() {
  std::vector<trel_demo_session *> everyone = hub.players();
  // With the who popup open the list replaces the popup's content.
  bool popup = open_popups.count("who") != 0;
  // With the who popup open, the list is diverted into it and undiverted at the end.
  if (popup)
    send_record("divert", "who");
  send_text(TREL_ANSI_BOLD "Players in the realm:" TREL_ANSI_RESET "\n");
  for (trel_demo_session *other : everyone) {
    char line[128];
    // Names are padded to 20 columns; snprintf cuts a line longer than 127 characters.
    snprintf(line, sizeof line, "  %-20s %s\n", other->name().c_str(),
             hub.world().room(other->room()).name.c_str());
    send_text(line);
  }
  // One player gives "1 player", any other count "N players".
  send_text(std::to_string(everyone.size()) + (everyone.size() == 1 ? " player" : " players") +
            " online.\n");
  if (popup)
    send_bare_tag("undivert");
}

void trel_demo_session::do_legend() {
  bool popup = open_popups.count("legend") != 0;
  if (popup)
    send_record("divert", "legend");
  send_text(TREL_ANSI_BOLD "Map legend" TREL_ANSI_RESET "\n"
            "  @  you            +  a door\n"
            "  #  town streets   ~  water\n"
            "  ^  forest trails  =  the road\n");
  if (popup)
    send_bare_tag("undivert");
}

void trel_demo_session::do_display(const std::string &part, bool enable) {
  static const char *const parts[] = {"automap",       "hint_buttons",      "fkey_buttons",
                                      "status_bar",    "popup_buttons",     "direction_buttons",
                                      "exp_bar"};
  std::string wanted = lower_case(part);
  for (const char *known : parts)
    if (wanted == known) {
      send_text(std::string(enable ? "Showing " : "Hiding ") + "the " + wanted + ".\n");
      // The part's name goes to the client as a config record with "enable" or "disable".
      send_record("config", wanted + (enable ? " enable" : " disable"));
      return;
    }
  send_text("Show or hide what? Try automap, hint_buttons, fkey_buttons, status_bar,\n"
            "popup_buttons, direction_buttons or exp_bar.\n");
}

// Sends a line to the combat popup, between append and unappend, only while that popup is open.
void trel_demo_session::log_combat(const std::string &line) {
  if (!open_popups.count("combat"))
    return;
  send_record("append", "combat");
  send_text(line + "\n");
  send_bare_tag("unappend");
}

void trel_demo_session::do_help() {
  send_text(TREL_ANSI_BOLD
            "Commands of the demo:" TREL_ANSI_RESET "\n"
            "  look (l)               look around\n"
            "  north east south west up down (n e s w u d)\n"
            "                         walk; the map follows you\n"
            "  say <text>             talk to everyone in the room\n"
            "  chat <text>            talk on the chat channel (see the channel window)\n"
            "  who                    list the players online\n"
            "  score                  your character sheet (also a popup window)\n"
            "  kill rat, flee         pick a fight in the forest, or run from it\n"
            "  cast <spell>           burning hands, shocking grasp or sickening touch\n"
            "  sleep, wake            rest to recover faster\n"
            "  wield, remove          take up or put away your dagger\n"
            "  group                  join or leave a group with Mira and Tibbs\n"
            "  flash <part>           make a part of the window blink: automap,\n"
            "                         hint_buttons, status_bar, popup_buttons,\n"
            "                         main_window, input_window or colour\n"
            "  show <part>, hide <part>  switch a part of the window on or off: automap,\n"
            "                         hint_buttons, fkey_buttons, status_bar, popup_buttons,\n"
            "                         direction_buttons or exp_bar\n"
            "  legend                 the map legend (the Popups menu has a window for it)\n"
            "  time [dawn|dusk]       jump the game clock to dawn or dusk (the sky bar)\n"
            "  news                   a long text with web addresses to click and select\n"
            "  channels               open thirty channels in the channel window\n"
            "  version                which server this is\n"
            "  colours                every text colour and intensity\n"
            "  recall                 pray to be carried back to the town square\n"
            "  quit                   leave the game (quit -f even in a fight)\n"
            "The buttons on the right and the keys F1 to F8 run common commands.\n");
}

std::string trel_demo_session::score_text() const {
  // Whole minutes since entering; for example, 125000 ms gives 2.
  long long minutes = (now - entered_at) / 60000;
  char text[512];
  // Experience in tenths prints as a percentage with one decimal: 455 shows as "45.5%".
  snprintf(text, sizeof text,
           TREL_ANSI_BOLD TREL_ANSI_YELLOW "%s" TREL_ANSI_RESET ", a level %d adventurer\n"
                                           "Health    %4d/%-4d    Mana       %4d/%d\n"
                                           "Movement  %4d/%-4d    Experience %d.%d%% to level %d\n"
                                           "Rats slain %-12d  Time online %lld minute%s\n",
           player_name.c_str(), level, hp, max_hp, mana, max_mana, move, max_move, experience / 10,
           experience % 10, level + 1, kills, minutes, minutes == 1 ? "" : "s");
  return text;
}

void trel_demo_session::do_score() {
  // With the score popup open, only the popup is refreshed and nothing goes to the main pane.
  if (open_popups.count("score")) {
    refresh_score_popup();
    return;
  }
  send_text(score_text());
  send_text(TREL_ANSI_CYAN "The score button at the bottom of the window keeps this sheet open "
                           "in a popup." TREL_ANSI_RESET "\n");
}

void trel_demo_session::do_recall() {
  // Recall is refused in a fight; both paths send their own prompt, which is why run_command
  // returns right after it.
  if (in_combat) {
    send_text("\nYou cannot pray for a recall in the middle of a fight!\n");
    send_prompt(true);
    return;
  }
  send_text("\nYou pray, and a warm light carries you back to the town square.\n");
  room_index = hub.world().start_room();
  do_look();
  send_room_records('@', 0);
  send_prompt(true);
}

// A line in each colour at each intensity, with the characters a saved HTML
// log must escape.
void trel_demo_session::do_colours() {
  static const char *const names[] = {"grey", "red", "green", "yellow", "blue", "purple", "cyan",
                                      "white"};
  // Each form's prefix is an ANSI escape: none, bold, or faint; each sample then sets foreground
  // colours 30 to 37 and resets with "\x1b[0m".
  static const char *const forms[][2] = {{"", "normal"}, {"\x1b[1m", "bright"}, {"\x1b[2m", "dim"}};
  std::string text = "Colour test <all> & every intensity:\n";
  for (int code = 0; code < 8; code++) {
    for (const auto &form : forms) {
      text += std::string(form[0]) + "\x1b[3" + std::to_string(code) + "m";
      text += std::string(names[code]) + " " + form[1] + " <&>" + "\x1b[0m ";
    }
    text += "\n";
  }
  send_text(text);
}

void trel_demo_session::do_quit() {
  send_text("Goodbye, " + player_name + ". Come back soon!\n");
  send_record("event", "logoff");
  tell_room(TREL_ANSI_YELLOW + player_name + " leaves the realm." TREL_ANSI_RESET "\n");
  in_combat = false;
  // stage_leaving marks the session as leaving; combat is cleared first so no round runs.
  stage = stage_leaving;
}

// Refusals are checked in order: no target, a wrong name, no rat room, a dead rat, asleep, already
// fighting; only then does a fight start.
void trel_demo_session::do_kill(const std::string &target) {
  std::string wanted = lower_case(target);
  if (wanted.empty()) {
    send_text("Kill what?\n");
    return;
  }
  if (wanted != "rat" && wanted != "giant rat" && wanted != "giant") {
    send_text("You do not see that here.\n");
    return;
  }
  if (!hub.world().room(room_index).has_rat) {
    send_text("There is no rat here. Try the forest north of the town gate.\n");
    return;
  }
  if (!rat_alive) {
    send_text("The rat is gone. Another will turn up soon enough.\n");
    return;
  }
  if (asleep) {
    send_text("You dream of fighting a rat.\n");
    return;
  }
  if (in_combat) {
    send_text("You are already fighting!\n");
    return;
  }
  in_combat = true;
  // The rat starts each fight at full health; the first round comes a second after the attack.
  rat_hp = rat_health;
  next_round_at = now + first_round_delay_ms;
  send_text(TREL_ANSI_RED "You leap at the giant rat!" TREL_ANSI_RESET "\n");
  send_bare_tag("combat");
  send_record("enemyhp", "100 a giant rat");
  send_record("sound", "combat/battlecry");
  send_context_buttons();
  tell_room(TREL_ANSI_YELLOW + player_name + " attacks a giant rat!" TREL_ANSI_RESET "\n");
}

void trel_demo_session::combat_round() {
  // The next round is scheduled before anything else, so every path through the round keeps the
  // timer set.
  next_round_at = now + round_period_ms;
  begin_unasked_text();
  // Base damage plus 4 while burning hands lasts and 2 while wielding the dagger.
  int damage = random_between(4, 9) + (spell_active(0) ? 4 : 0) + (wielding ? 2 : 0);
  rat_hp -= damage;
  if (rat_hp <= 0) {
    send_text(TREL_ANSI_BOLD TREL_ANSI_RED "The giant rat squeals and dies!" TREL_ANSI_RESET "\n");
    log_combat(TREL_ANSI_BOLD "The giant rat dies after " + std::to_string(damage) +
               " more damage." TREL_ANSI_RESET);
    send_record("sound", "combat/death");
    // The rat stays dead for 20 seconds; end_combat runs before experience is granted so the
    // combat end reaches the client before any level-up.
    rat_alive = false;
    rat_returns_at = now + rat_return_delay_ms;
    kills++;
    end_combat();
    gain_experience(rat_experience);
    refresh_score_popup();
    send_prompt();
    return;
  }
  send_text(TREL_ANSI_GREEN "You hit the giant rat." TREL_ANSI_RESET "\n");
  int bite = random_between(2, 7);
  // The logged health values come from before hp is lowered, so the player's hp is shown after the
  // bite with a floor of 1, matching the floor applied below.
  log_combat(TREL_ANSI_GREEN "You hit the giant rat for " + std::to_string(damage) +
             TREL_ANSI_RESET " and " TREL_ANSI_RED "it bites you for " + std::to_string(bite) +
             "." TREL_ANSI_RESET " (rat " + std::to_string(rat_hp > 0 ? rat_hp : 0) + " hp, you " +
             std::to_string(hp - bite > 1 ? hp - bite : 1) + " hp)");
  hp -= bite;
  send_text(TREL_ANSI_RED "The giant rat bites you!" TREL_ANSI_RESET "\n");
  // Health never drops below 1; the player is only warned.
  if (hp < 1) {
    // Nobody dies in the demo.
    hp = 1;
    send_text(TREL_ANSI_BOLD "You are badly hurt. Flee while you can!" TREL_ANSI_RESET "\n");
  }
  send_record("event", "colorflash 800000 000000 20");
  send_record("sound", "combat/hit");
  // Remaining health as a whole percentage: 18 of 30 gives 60.
  send_record("enemyhp", std::to_string(rat_hp * 100 / rat_health) + " a giant rat");
  send_prompt();
}

// Clears the fight flag, tells the client, and resends the context buttons for the new state.
void trel_demo_session::end_combat() {
  in_combat = false;
  send_bare_tag("ncombat");
  send_context_buttons();
}

void trel_demo_session::gain_experience(int tenths) {
  experience += tenths;
  // The loop handles any number of levels at once; each level raises the three maximums and
  // refills all three pools.
  while (experience >= 1000) {
    experience -= 1000;
    level++;
    max_hp += 10;
    max_mana += 5;
    max_move += 5;
    hp = max_hp;
    mana = max_mana;
    move = max_move;
    send_text(TREL_ANSI_BOLD TREL_ANSI_YELLOW "You rise to level " + std::to_string(level) +
              "!" TREL_ANSI_RESET "\n");
    send_record("event", "colorflash 000000 806000 10 000000 30");
    send_record("sound", "misc/levelup");
  }
  send_experience();
}

void trel_demo_session::do_flee() {
  // Fleeing outside a fight only says so and sends no combat end.
  if (!in_combat) {
    send_text("You are not fighting anyone.\n");
    return;
  }
  send_text(TREL_ANSI_YELLOW "You flee from the giant rat!" TREL_ANSI_RESET "\n");
  end_combat();
}

void trel_demo_session::do_sleep() {
  if (asleep) {
    send_text("You are already asleep.\n");
    return;
  }
  if (in_combat) {
    send_text("Not while you are fighting!\n");
    return;
  }
  // Sleep changes the icons and the context buttons, and the room is told.
  asleep = true;
  send_text("You lie down and drift off to sleep.\n");
  send_icons();
  send_context_buttons();
  tell_room(player_name + " lies down and falls asleep.\n");
}

void trel_demo_session::do_wake() {
  if (!asleep) {
    send_text("You are already awake.\n");
    return;
  }
  asleep = false;
  send_text("You wake and stand up.\n");
  send_icons();
  send_context_buttons();
  tell_room(player_name + " wakes and stands up.\n");
}

void trel_demo_session::do_wield() {
  if (wielding) {
    send_text("You already hold your dagger.\n");
    return;
  }
  // Wielding adds 2 damage per round in combat_round.
  wielding = true;
  send_text("You draw your trusty dagger.\n");
  send_icons();
}

void trel_demo_session::do_remove() {
  if (!wielding) {
    send_text("You are not wielding anything.\n");
    return;
  }
  wielding = false;
  send_text("You put your dagger away.\n");
  send_icons();
}

void trel_demo_session::do_cast(const std::string &spell) {
  std::string wanted = lower_case(spell);
  int found = -1;
  // Each name is checked for the typed text as a prefix and the last match wins, so "s" selects
  // sickening touch; empty text matches nothing.
  for (int i = 0; i < 3 && !wanted.empty(); i++)
    if (std::string(spell_names[i]).compare(0, wanted.size(), wanted) == 0)
      found = i;
  if (found < 0) {
    send_text("Cast which spell? You know burning hands, shocking grasp and sickening touch.\n");
    return;
  }
  if (asleep) {
    send_text("You mumble a spell in your sleep. Nothing happens.\n");
    return;
  }
  if (mana < spell_mana) {
    send_text("You are too tired to cast that.\n");
    return;
  }
  mana -= spell_mana;
  // Each spell keeps its own end time, 30 seconds from now.
  spell_until[found] = now + spell_duration_ms;
  send_text(TREL_ANSI_MAGENTA "You utter the words of " + std::string(spell_names[found]) +
            " and your hands begin to glow." TREL_ANSI_RESET "\n");
  send_record("sound", "magic/cast");
  send_icons();
}

void trel_demo_session::do_group() {
  // Each call toggles the group, and the new state is sent to the client.
  grouped = !grouped;
  if (grouped)
    send_text("Mira the bard and Tibbs the cat join your group.\n");
  else
    send_text("You leave the group. Tibbs looks offended.\n");
  send_group();
}

void trel_demo_session::do_flash(const std::string &target) {
  std::string wanted = lower_case(target);
  // "colour" and "color" give a window flash; the other parts go to the client as config records
  // with "flash".
  if (wanted == "colour" || wanted == "color") {
    send_text("The window glows blue for a moment.\n");
    send_record("event", "colorflash 000000 0030a0 15 000000 30");
    return;
  }
  for (const char *known : flash_targets)
    if (wanted == known) {
      send_text("Look: the " + wanted + " blinks.\n");
      send_record("config", wanted + " flash");
      return;
    }
  send_text("Flash what? Try automap, hint_buttons, status_bar, popup_buttons, main_window,\n"
            "input_window or colour.\n");
}

void trel_demo_session::do_version() {
  send_text("Quenmar demo server 1.0, a small world for trying out the Quenmar client.\n");
}

void trel_demo_session::do_time(const std::string &args) {
  // Dawn at 5:30 am and dusk at 6:30 pm: the sky bar shows the glow and
  // the light changing over the next couple of real minutes.
  constexpr int dawn = 5 * 60 + 30, dusk = 18 * 60 + 30;
  int minute = hub.game_minute();
  // With no word, the clock jumps to dawn when the time is between dusk and dawn: minute 1200 goes
  // to dawn, minute 600 to dusk.
  bool to_dawn = args == "dawn" || (args != "dusk" && (minute < dawn || minute >= dusk));
  // A word other than dawn or dusk only reports the current time and leaves the clock unchanged.
  if (!args.empty() && args != "dawn" && args != "dusk") {
    send_text("It is " + trel_demo_time_text(minute) + ". Try time, time dawn or time dusk.\n");
    return;
  }
  hub.set_game_minute(to_dawn ? dawn : dusk);
  send_text(to_dawn ? "Time flies: the sky pales in the east.\n"
                    : "Time flies: the sun sinks towards the west.\n");
  // The game clock is shared by all sessions, so every player gets the new sky.
  for (trel_demo_session *other : hub.players())
    other->send_sky();
}
