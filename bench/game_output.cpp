// The game output generator: scenes of a plausible session written as the
// server frames them (CR LF line ends, one parameter per escape sequence,
// ";;" for a semicolon of the text, records between ";s" and ";e").
#include "game_output.h"

#include <cstdio>

namespace {

// Sizes both the array and the range that pick draws from; the initializer holds exactly this many
// words, twelve rows of eight, and a shorter one would leave null entries that pick could return.
constexpr int count_of_words = 96;
const char *const words[count_of_words] = {
    "the",     "a",        "of",        "and",     "to",       "in",      "is",      "you",
    "that",    "it",       "with",      "as",      "for",      "on",      "are",     "stone",
    "old",     "dark",     "narrow",    "wide",    "ancient",  "cold",    "damp",    "bright",
    "torch",   "wall",     "floor",     "ceiling", "door",     "gate",    "road",    "path",
    "forest",  "river",    "bridge",    "tower",   "market",   "square",  "tavern",  "temple",
    "moss",    "shadow",   "light",     "wind",    "rain",     "smoke",   "iron",    "wooden",
    "carved",  "worn",     "broken",    "heavy",   "silent",   "distant", "echoes",  "hangs",
    "leads",   "stands",   "covers",    "smells",  "flickers", "rises",   "falls",   "north",
    "south",   "east",     "west",      "above",   "below",    "beyond",  "through", "between",
    "banner",  "statue",   "fountain",  "barrel",  "crate",    "lantern", "rope",    "chain",
    "guard",   "merchant", "traveller", "beggar",  "priest",   "scholar", "child",   "dog",
    "Quenmar", "king's",   "harbour",   "walls",   "crowd",    "bells",   "gulls",   "ships"};

// Used only as payloads of "areaname" records, never as visible text.
const char *const areas[] = {"Quenmar Town",     "The Old Harbour", "Greywood Forest",
                             "The Sunken Crypt", "Ashen Hills",     "Temple District"};
const char *const room_names[] = {"Market Square",   "A Narrow Alley",    "The Rusty Anchor",
                                  "Before the Gate", "A Mossy Clearing",  "The Crypt Stairs",
                                  "On the Bridge",   "Inside the Temple", "A Windy Ridge"};
const char *const exit_names[] = {"north", "east", "south", "west", "up", "down"};
// Every entry starts with a lower-case letter, which room and combat raise to upper case by
// shifting the first character from 'a' to 'A'.
const char *const enemies[] = {"a goblin warrior", "a giant rat",    "a skeleton",
                               "the harbour thug", "a hungry wolf",  "a cave troll",
                               "a bandit archer",  "the crypt ghoul"};
const char *const hits[] = {"slash", "pierce", "bash", "claw", "bite", "smite", "scratch"};
const char *const strengths[] = {"barely",           "hard",  "very hard",
                                 "with great force", "badly", "*** MASSACRES ***"};
const char *const names[] = {"Aldric", "Brenna", "Corvin", "Dalia", "Eryk",
                             "Fenna",  "Garrit", "Hilde",  "Ivo",   "Jessa"};
const char *const channels[] = {"[gossip]", "[newbie]", "[trade]", "[clan]", "[auction]"};
// Three of the eight entries are empty, so a message ends without a smiley three times in eight;
// the others carry the only semicolons the visible text ever holds, which text() then doubles.
const char *const smileys[] = {" ;)", " ;-)", " :)", " :D", " ;P", "", "", ""};
const char *const happenings[] = {"The sun rises slowly in the east.",
                                  "A cold wind blows through the streets.",
                                  "You hear the bells of the temple ringing.",
                                  "It starts to rain.",
                                  "A merchant arrives from the south.",
                                  "You are hungry.",
                                  "You feel refreshed.",
                                  "The guard yawns and looks around."};

// Element count of a built-in array, deduced at compile time, for the lists declared without an
// explicit size.
template <typename T, int N> constexpr int size_of(T (&)[N]) {
  return N;
}

} // namespace

// The seed is the whole random state, so two generators given one seed write the same bytes for
// the same sequence of calls.
trel_game_output::trel_game_output(uint64_t seed) : state(seed) {}

// Each call moves state on by a fixed step and mixes a copy of it, so every value depends only on
// the seed and on how many numbers were drawn before.
uint64_t trel_game_output::next() {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// A value in [0, bound) as the remainder of one draw; a bound of 0 or 1 returns 0 without drawing,
// so such calls leave the rest of the stream unchanged.
int trel_game_output::below(int bound) {
  return bound <= 1 ? 0 : int(next() % uint64_t(bound));
}

// Inclusive on both ends: between(2, 4) is 2 + below(3), so 2, 3 or 4.
int trel_game_output::between(int low, int high) {
  return low + below(high - low + 1);
}

// count must be the list's length and at least 1; a count of 1 gives the first entry without a
// draw.
const char *trel_game_output::pick(const char *const *list, int count) {
  return list[below(count)];
}

// The growth is checked before each scene, so the last scene can carry the output past min_bytes
// by up to a whole scene, and a min_bytes of 0 appends nothing. Only the bytes added here go into
// counts.bytes, never what out held before.
size_t trel_game_output::append(std::string &out, size_t min_bytes) {
  const size_t start = out.size();
  while (out.size() - start < min_bytes)
    scene(out);
  counts.bytes += int64_t(out.size() - start);
  return out.size() - start;
}

// The target is relative to the lines already counted, so a line_count of 0 or less appends
// nothing; scenes run whole, so the count can end above the target.
size_t trel_game_output::append_lines(std::string &out, int64_t line_count) {
  const size_t start = out.size();
  const int64_t target = counts.text_lines + line_count;
  while (counts.text_lines < target)
    scene(out);
  counts.bytes += int64_t(out.size() - start);
  return out.size() - start;
}

void trel_game_output::scene(std::string &out) {
  // One roll of a hundred splits the scenes: 20 room, 35 combat, 25 chat, 15 misc and 5 long line.
  const int roll = below(100);
  if (roll < 20)
    room(out);
  else if (roll < 55)
    combat(out);
  else if (roll < 80)
    chat(out);
  else if (roll < 95)
    misc(out);
  else
    long_line(out);
  // Most scenes end at a prompt; some prompts take the next scene on their line.
  if (below(3) != 0)
    prompt(out);
}

// A change is an optional reset or intensity code followed by an optional foreground code, giving
// one or two sequences; foreground digits '1' to '7' give codes 31 to 37.
void trel_game_output::colour_change(std::string &out) {
  // One parameter per sequence: a semicolon would start a record on this wire.
  static const char *const leads[] = {"", "\x1b[0m", "\x1b[1m", "\x1b[2m", "\x1b[22m"};
  // One draw in five gives the empty lead, which writes no sequence of its own.
  const char *lead = leads[below(size_of(leads))];
  if (*lead) {
    out += lead;
    counts.colour_sequences++;
  }
  // Without a lead the foreground is compulsory, so a change never writes nothing; after a lead it
  // follows three times in four.
  if (*lead == 0 || below(4) != 0) {
    out += "\x1b[3";
    out += char('1' + below(7));
    out += 'm';
    counts.colour_sequences++;
  }
  // The next change falls due after 10 to 30 visible characters, counted down in text().
  colour_countdown = between(TREL_GAME_OUTPUT_MIN_COLOUR_GAP, TREL_GAME_OUTPUT_MAX_COLOUR_GAP);
}

// Each visible character, a doubled semicolon included, counts once against colour_countdown and
// line_length. The change is written before the character whose turn it is, so exactly the drawn
// gap lies between two changes; the countdown starts at 0, so the first character of the stream is
// preceded by a change.
void trel_game_output::text(std::string &out, const char *s) {
  for (; *s; s++) {
    if (colour_countdown <= 0)
      colour_change(out);
    if (*s == ';') {
      out += ";;";
      counts.literal_semicolons++;
    } else {
      out += *s;
    }
    colour_countdown--;
    line_length++;
  }
}

// Writes whole words, each with a trailing space, until at least the asked number of characters,
// spaces included, is written, so it can overshoot by one word: asked for 10, "ancient " (8) then
// "moss " (5) stop at 13.
void trel_game_output::word_run(std::string &out, int characters) {
  int written = 0;
  while (written < characters) {
    const char *word = pick(words, count_of_words);
    text(out, word);
    text(out, " ");
    written += int(std::char_traits<char>::length(word)) + 1;
  }
}

// CR LF goes around text(), so line ends are neither coloured nor counted in line_length, and the
// long-line check sees only the visible length. Any record resets lines_since_record, so a status
// record follows only after record_gap lines without any record, and it always sits after a line
// end.
void trel_game_output::end_line(std::string &out) {
  out += "\r\n";
  counts.text_lines++;
  if (line_length > TREL_GAME_OUTPUT_LONG_LINE)
    counts.long_lines++;
  line_length = 0;
  if (++lines_since_record >= record_gap)
    status_record(out);
}

// The name is written unescaped at both ends and the data goes in raw, so payload bytes are never
// colour-counted and their newlines never count as text lines.
void trel_game_output::record(std::string &out, const char *name, const std::string &data) {
  out += ";s";
  out += name;
  out += ';';
  // A semicolon would end the data early; the payloads here never hold one.
  for (char c : data)
    if (c != ';')
      out += c;
  out += ";e";
  out += name;
  out += ';';
  counts.records++;
  // Every record, status or not, restarts the spacing toward the next status record with a fresh
  // gap of 2 to 5 lines.
  lines_since_record = 0;
  record_gap = between(2, TREL_GAME_OUTPUT_MAX_RECORD_GAP);
}

// Unlike record(), this leaves the status record spacing alone.
void trel_game_output::bare_tag(std::string &out, const char *name) {
  out += ";t";
  out += name;
  out += ';';
  counts.bare_tags++;
}

// Three times in four the six status figures (followed by the group when panels are on), otherwise
// two experience figures.
void trel_game_output::status_record(std::string &out) {
  char data[96];
  if (below(4) != 0) {
    snprintf(data, sizeof data, "%d %d %d %d %d %d", hp, max_hp, mana, max_mana, moves, max_moves);
    record(out, "hp", data);
    if (panels)
      group_record(out);
  } else {
    // Both figures are remainders by 1001, so they stay within 0 to 1000 while experience is
    // non-negative.
    snprintf(data, sizeof data, "%d %d", experience % 1001, (experience * 7) % 1001);
    record(out, "xpp", data);
  }
}

// Writes records and bare tags only, no text lines, and adds nothing to counts.bytes: login, seven
// config records, bclear, nine hint buttons b1 to b9 of which two are empty, six function keys bf1
// to bf6, the combat popup window, an experience record and a first map.
void trel_game_output::panel_opening(std::string &out, const char *character) {
  record(out, "login", character);
  static const char *const panes[] = {"automap",    "hint_buttons",  "fkey_buttons",
                                      "status_bar", "popup_buttons", "direction_buttons",
                                      "exp_bar"};
  for (const char *pane : panes)
    record(out, "config", std::string(pane) + " enable");
  bare_tag(out, "bclear");
  static const char *const hints[] = {
      "Look\nlook", "Score\nscore", "Who\nwho",     "Help\nhelp",  "",
      "",           "Kill\nkill",   "Sleep\nsleep", "Group\ngroup"};
  for (int i = 0; i < size_of(hints); i++)
    record(out, ("b" + std::to_string(i + 1)).c_str(), hints[i]);
  static const char *const keys[] = {"look", "score", "who", "inventory", "equipment", "time"};
  for (int i = 0; i < size_of(keys); i++)
    record(out, ("bf" + std::to_string(i + 1)).c_str(), keys[i]);
  record(out, "window_create", "combat\nCombat log\n60 10\n\nnowrap");
  char data[32];
  // At login the second experience figure is 0.
  snprintf(data, sizeof data, "%d %d", experience % 1001, 0);
  record(out, "xpp", data);
  map_record(out);
}

void trel_game_output::map_record(std::string &out) {
  // The server's 11 by 11 room grid: north-south passages, east-west
  // passages, both diagonals, then four bytes a room, each byte 64 + value.
  constexpr int rooms = 11;
  // The payload opens with one of the five characters '@', 'n', 'e', 's' or 'w'.
  std::string data(1, "@nesw"[below(5)]);
  // Appends items bytes, each 64 plus a value below values, then a newline; every payload byte
  // other than the newlines is 64 or more, so record() never drops a semicolon from a map.
  auto line = [&](int items, int values) {
    for (int i = 0; i < items; i++)
      data += char(64 + below(values));
    data += '\n';
  };
  // 12 lines of 11 bytes, then 11 of 12, then 24 of 12; with the 11 room lines that makes 58
  // newlines.
  for (int k = 0; k <= rooms; k++)
    line(rooms, 2);
  for (int k = 0; k < rooms; k++)
    line(rooms + 1, 2);
  for (int k = 0; k < 2 * (rooms + 1); k++)
    line(rooms + 1, 2);
  for (int k = 0; k < rooms; k++) {
    for (int c = 0; c < rooms; c++) {
      // Two rooms in three are present; an absent room is four bytes of 64. The third byte cycles
      // through 1 to 63 by grid position: row 5, column 9 gives (55 + 9) % 63 + 1 = 2.
      const bool here = below(3) != 0;
      data += char(64 + (here ? between(1, 8) : 0));
      data += char(64);
      data += char(64 + (here ? (k * rooms + c) % 63 + 1 : 0));
      data += char(64);
    }
    data += '\n';
  }
  record(out, "map", data);
}

void trel_game_output::group_record(std::string &out) {
  // Sent with the status bars while grouped; once in a long while the group
  // breaks up (an empty record hides the display) and forms again.
  if (below(500) == 0) {
    // An empty payload still counts as a record and resets the status record spacing.
    record(out, "group", "");
    return;
  }
  // The first member carries the character's own figures; the two companions have fixed figures
  // and only the bard's name varies.
  char data[256];
  snprintf(data, sizeof data,
           "%d %d %d %d %d %d You\n95 110 140 150 70 90 %s the bard\n"
           "40 50 0 0 80 90 .Scout the hawk.",
           hp, max_hp, mana, max_mana, moves, max_moves, pick(names, size_of(names)));
  record(out, "group", data);
}

// The caller has already written the line to the main text; here it is repeated inside an append
// and unappend pair, and the end_line inside may add a status record before the unappend.
void trel_game_output::popup_line(std::string &out, const char *line) {
  record(out, "append", "combat");
  text(out, line);
  end_line(out);
  bare_tag(out, "unappend");
}

// Half the time the prompt ends its line; otherwise the next scene continues on the prompt's line
// and adds to its length.
void trel_game_output::prompt(std::string &out) {
  char line[96];
  snprintf(line, sizeof line, "<%dhp %dm %dmv> ", hp, mana, moves);
  text(out, line);
  if (below(2) == 0)
    end_line(out);
}

void trel_game_output::room(std::string &out) {
  // One room in four first names its area.
  if (below(4) == 0)
    record(out, "areaname", pick(areas, size_of(areas)));
  text(out, pick(room_names, size_of(room_names)));
  end_line(out);
  // The description, filled to the server's own wrap column.
  const int lines = between(3, 6);
  const int width = between(70, 79);
  for (int line = 0; line < lines; line++) {
    int length = 0;
    for (;;) {
      const char *word = pick(words, count_of_words);
      const int word_length = int(std::char_traits<char>::length(word));
      // The first word of a line is always written, so no line is empty; after it, a word that
      // would pass the width ends the line.
      if (length > 0 && length + 1 + word_length > width)
        break;
      if (length > 0)
        text(out, " ");
      text(out, word);
      // length > 0 is read before the addition, so only later words pay for their space: "the"
      // then "old" gives 3, then 3 + 1 + 3 = 7.
      length += word_length + (length > 0);
    }
    end_line(out);
  }
  std::string exits = "Obvious exits:";
  const int exit_count = between(1, 4);
  // Exits are drawn with replacement, so one direction can appear twice.
  for (int i = 0; i < exit_count; i++) {
    exits += ' ';
    exits += pick(exit_names, size_of(exit_names));
  }
  text(out, exits + ".");
  end_line(out);
  // Zero to three enemy lines.
  for (int i = below(4); i > 0; i--) {
    std::string who = pick(enemies, size_of(enemies));
    who[0] = char(who[0] - 'a' + 'A');
    text(out, who + " is here.");
    end_line(out);
  }
  // Always "on " plus two capital letters, five bytes in all.
  std::string dirs = "on ";
  dirs += char('A' + below(26));
  dirs += char('A' + below(26));
  record(out, "dirs", dirs);
  if (panels) {
    map_record(out);
    // The context button gets the kill pair half the time and an empty payload otherwise.
    record(out, "b7", below(2) == 0 ? "Kill\nkill" : "");
  }
  // Moves fall by 1 or 2 per room and refill to max_moves once they reach 2 or less.
  moves = moves > 2 ? moves - between(1, 2) : max_moves;
}

void trel_game_output::combat(std::string &out) {
  char line[200];
  // A fight starts only when the last enemy is dead; enemy_percent starts at -1, so the first
  // combat scene opens one. A fight can span several scenes, each bringing 2 to 4 rounds of 3 to
  // 20 points.
  if (enemy_percent <= 0) {
    enemy = pick(enemies, size_of(enemies));
    enemy_percent = 100;
    bare_tag(out, "combat");
    snprintf(line, sizeof line, "You attack %s!", enemy.c_str());
    text(out, line);
    end_line(out);
  }
  for (int round = between(2, 4); round > 0; round--) {
    snprintf(line, sizeof line, "Your %s hits %s %s.", pick(hits, size_of(hits)), enemy.c_str(),
             pick(strengths, size_of(strengths)));
    text(out, line);
    end_line(out);
    if (panels)
      popup_line(out, line);
    enemy_percent -= between(3, 20);
    // The enemy answers half the rounds; hp drops by 1 to 9 while above 10 and refills to max_hp
    // otherwise.
    if (below(2) == 0) {
      snprintf(line, sizeof line, "%c%s's %s hits you %s.", enemy[0] - 'a' + 'A', enemy.c_str() + 1,
               pick(hits, size_of(hits)), pick(strengths, size_of(strengths)));
      text(out, line);
      end_line(out);
      hp = hp > 10 ? hp - between(1, 9) : max_hp;
    }
  }
  // Still alive: the record carries a percentage of at least 1 and, after the two rounds of at
  // least 3, at most 94, and the scene ends without the kill.
  if (enemy_percent > 0) {
    snprintf(line, sizeof line, "%d %s", enemy_percent, enemy.c_str());
    record(out, "enemyhp", line);
    return;
  }
  snprintf(line, sizeof line, "%c%s is DEAD!!", enemy[0] - 'a' + 'A', enemy.c_str() + 1);
  text(out, line);
  end_line(out);
  const int gained = between(20, 400);
  experience += gained;
  snprintf(line, sizeof line, "You receive %d experience points.", gained);
  text(out, line);
  end_line(out);
  // ncombat and a status record close the fight; hp regains up to 20, capped at max_hp, and mana
  // loses 0 to 5, refilling once it is 5 or less.
  bare_tag(out, "ncombat");
  status_record(out);
  hp = hp + 20 < max_hp ? hp + 20 : max_hp;
  mana = mana > 5 ? mana - between(0, 5) : max_mana;
}

void trel_game_output::chat(std::string &out) {
  for (int message = between(1, 3); message > 0; message--) {
    const char *who = pick(names, size_of(names));
    // One message in three is a tell, the rest are channel talk.
    if (below(3) == 0) {
      text(out, who);
      text(out, " tells you, '");
      word_run(out, between(10, 60));
      text(out, pick(smileys, size_of(smileys)));
      text(out, "'");
    } else {
      // Channel talk goes to the channel window's tab (between "chdiv" and
      // "chudiv") when the panels are on.
      const char *channel = pick(channels, size_of(channels));
      if (panels)
        record(out, "chdiv", std::string(channel + 1, std::char_traits<char>::length(channel) - 2));
      text(out, channel);
      text(out, " ");
      text(out, who);
      text(out, ": ");
      word_run(out, between(10, 90));
      text(out, pick(smileys, size_of(smileys)));
      // With panels the line end and chudiv come here, and continue skips the shared end_line
      // below, so the message still gets exactly one line end.
      if (panels) {
        end_line(out);
        bare_tag(out, "chudiv");
        continue;
      }
    }
    end_line(out);
  }
}

void trel_game_output::long_line(std::string &out) {
  // A long chat message or listing that the pane has to wrap many times.
  text(out, pick(channels, size_of(channels)));
  text(out, " ");
  text(out, pick(names, size_of(names)));
  text(out, ": ");
  // At least 300 word characters after the prefix, so every such line passes
  // TREL_GAME_OUTPUT_LONG_LINE and counts as long.
  word_run(out, between(TREL_GAME_OUTPUT_LONG_LINE + 100, 3000));
  end_line(out);
}

void trel_game_output::misc(std::string &out) {
  text(out, pick(happenings, size_of(happenings)));
  end_line(out);
  // Half the time someone arrives as well.
  if (below(2) == 0) {
    char line[160];
    snprintf(line, sizeof line, "%s arrives from the %s.", pick(names, size_of(names)),
             pick(exit_names, size_of(exit_names)));
    text(out, line);
    end_line(out);
  }
}

// A fresh generator with panels off; the extra reserve is headroom for the last scene running past
// min_bytes.
std::string trel_game_output_text(size_t min_bytes, uint64_t seed) {
  std::string out;
  out.reserve(min_bytes + 8192);
  trel_game_output generator(seed);
  generator.append(out, min_bytes);
  return out;
}
