// What the server session needs from the window that owns it: a sink for the
// client's own messages in the main pane, the input line, and a few window
// services. Server text and records do not pass through here: they go to the
// session's output router and record router.
#pragma once

// How a piece of a client message looks.
enum class trel_message_style {
  plain,     // the main pane's normal colour
  highlight, // bright yellow: commands and names the player can type
  bright,    // bright white: rules and separators
};

class trel_message_sink {
public:
  virtual ~trel_message_sink() = default;
  // A client message starts: the main pane follows its newest line again.
  virtual void message_start() = 0;
  // Text of a message, written as it stands (escape codes are not read).
  virtual void message_text(const char *text, trel_message_style style) = 0;
  // The message is complete: repaint the main pane.
  virtual void message_flush() = 0;
  // "//clear": empty the main pane.
  virtual void message_clear() = 0;
};

class trel_session_host : public trel_message_sink {
public:
  // The input line.
  virtual void enter_password_mode() = 0;
  virtual void leave_password_mode() = 0;
  virtual bool is_echo_allowed() = 0;
  virtual void set_history_bank(int bank) = 0;
  virtual void show_history() = 0;
  virtual void ring_bell() = 0;

  // The window around the session.
  virtual void set_title(const char *title) = 0;
  // A connection attempt starts; the connection ended (panels reset).
  virtual void connect_started() = 0;
  virtual void connection_ended() = 0;
  // The server announced the character (nullptr: no name given).
  virtual void character_logged_in(const char *name) = 0;
  virtual void system_shutdown() = 0;
  // "//debugfill": the main pane's load test.
  virtual void fill_debug_text() = 0;
  // "//cclear".
  virtual void clear_channels() = 0;
  // A setting the server is told about changed (the settings record).
  virtual void mark_status_dirty() = 0;
  // Whether a key or a click waits for the toolkit. The toolkit takes one
  // such event per turn of its loop, so while one waits, reading the socket
  // gives way early; otherwise typing during a flood would crawl at one key
  // per read budget. Without a display nothing ever waits.
  virtual bool input_waiting() { return false; }
};
