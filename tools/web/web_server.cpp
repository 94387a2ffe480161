// The loopback web server of the updater tests and the demo.
#include "web_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Reads the whole file as bytes into out; false only when it cannot be opened, and out is then
// left untouched.
bool read_file(const std::string &path, std::string *out) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

// Appends the regular files under root/relative to names as '/'-joined paths relative to root,
// recursing into subdirectories. The order is whatever readdir gives, so callers sort.
void list_files(const std::string &root, const std::string &relative,
                std::vector<std::string> *names) {
  std::string directory = relative.empty() ? root : root + "/" + relative;
  DIR *d = opendir(directory.c_str());
  if (!d)
    return;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    std::string rel = relative.empty() ? name : relative + "/" + name;
    struct stat info;
    // stat follows symbolic links, so a link to a file or directory is listed like its target.
    // Entries that cannot be stat'ed are skipped.
    if (stat((root + "/" + rel).c_str(), &info) != 0)
      continue;
    if (S_ISDIR(info.st_mode))
      list_files(root, rel, names);
    else if (S_ISREG(info.st_mode))
      names->push_back(rel);
  }
  closedir(d);
}

// Value of one hexadecimal digit of either case, or -1 so callers can reject the escape.
int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Turns each "%XY" with two hex digits into that byte ("a%2Fb" becomes "a/b"). A '%' without two
// valid digits after it, such as "%4g", is copied unchanged, and '+' is not turned into a space.
std::string percent_decode(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
        hex_digit(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Only plain relative names inside the served directory.
bool safe_relative(const std::string &name) {
  // Empty, absolute and backslash names are refused before the segment check.
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
    return false;
  std::stringstream parts(name);
  std::string part;
  // Every '/'-separated segment must be non-empty and not "." or "..", so "a//b" and "../x" are
  // refused.
  while (std::getline(parts, part, '/'))
    if (part.empty() || part == "." || part == "..")
      return false;
  return true;
}

// Builds the status line and fixed headers. extra must be complete header lines, each ending in
// "\r\n"; the final "\r\n" closes the head.
std::string head(int status, const char *reason, const std::string &extra) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: binary/unknown\r\nConnection: close\r\n" + extra + "\r\n";
}

} // namespace

trel_web_server::trel_web_server(std::string root_directory, std::string path_prefix)
    : root(std::move(root_directory)), prefix(std::move(path_prefix)) {}

trel_web_server::~trel_web_server() {
  // stop returns at once when start never succeeded, so destroying an unstarted server is fine.
  stop();
}

int trel_web_server::start(const char *address, int port) {
  listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd < 0)
    return -1;
  int on = 1;
  // Lets a restarted server bind again to a port that was in use only a moment ago.
  setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address, &where.sin_addr) != 1 ||
      bind(listen_fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 ||
      listen(listen_fd, 16) != 0) {
    // Resetting listen_fd keeps stop a no-op after a failed start.
    close(listen_fd);
    listen_fd = -1;
    return -1;
  }
  socklen_t length = sizeof where;
  // Reads back the actual port, which is how port 0 ends up reported as the free port the system
  // picked.
  getsockname(listen_fd, reinterpret_cast<sockaddr *>(&where), &length);
  bound_port = ntohs(where.sin_port);
  // Cleared before the acceptor starts, so start can run again after stop.
  stopping = false;
  acceptor = std::thread([this] { accept_loop(); });
  return bound_port;
}

void trel_web_server::stop() {
  if (listen_fd < 0)
    return;
  // The acceptor is joined first so that it adds no more threads. The connection list is then
  // taken under the lock but joined outside it, because connection threads take the same lock to
  // count requests.
  stopping = true;
  if (acceptor.joinable())
    acceptor.join();
  std::vector<std::thread> running;
  {
    std::lock_guard<std::mutex> hold(lock);
    running.swap(connections);
  }
  for (std::thread &t : running)
    t.join();
  close(listen_fd);
  listen_fd = -1;
}

void trel_web_server::set_behaviour(const std::string &path, behaviour how) {
  std::lock_guard<std::mutex> hold(lock);
  // A later call for the same path replaces the earlier behaviour.
  behaviours[path] = how;
}

int trel_web_server::request_count(const std::string &path) const {
  std::lock_guard<std::mutex> hold(lock);
  auto found = counts.find(path);
  return found == counts.end() ? 0 : found->second;
}

int trel_web_server::total_requests() const {
  std::lock_guard<std::mutex> hold(lock);
  return total;
}

// An exact path entry wins, then the "*" entry, then normal. It takes the lock itself, so it must
// not be called while the lock is held.
trel_web_server::behaviour trel_web_server::behaviour_for(const std::string &path) const {
  std::lock_guard<std::mutex> hold(lock);
  auto found = behaviours.find(path);
  if (found != behaviours.end())
    return found->second;
  found = behaviours.find("*");
  return found != behaviours.end() ? found->second : normal;
}

int trel_web_server::parse_behaviour(const std::string &text, behaviour *how) {
  // The position of each name is cast to the enum, so this list must stay in the enum's
  // declaration order.
  static const char *const names[] = {"normal", "chunked",      "truncate",
                                      "stall",  "trickle",      "close_early",
                                      "reset",  "bad_manifest", "not_found"};
  for (int i = 0; i < 9; i++)
    if (text == names[i]) {
      *how = static_cast<behaviour>(i);
      return 1;
    }
  return 0;
}

std::string trel_web_server::sha256_hex(const std::string &data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // Each byte becomes two lowercase hex digits, high nibble first. A SHA-256 digest gives 64
  // characters.
  for (unsigned int i = 0; i < length; i++) {
    out += digits[digest[i] >> 4];
    out += digits[digest[i] & 15];
  }
  return out;
}

std::string trel_web_server::gzip(const std::string &text) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of a zlib one.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound plus slack lets the single Z_FINISH call below finish in one pass; the string is
  // then cut to total_out.
  std::string out(deflateBound(&stream, text.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef *>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string trel_web_server::manifest_text() const {
  std::vector<std::string> names;
  list_files(root, "", &names);
  std::sort(names.begin(), names.end());
  std::string text = "# Sound pack manifest: sha256, size, name\n";
  for (const std::string &name : names) {
    if (name == manifest_name)
      continue;
    std::string data;
    if (!read_file(root + "/" + name, &data))
      continue;
    char size[32];
    // The size sits between single spaces, so a 12-byte good.ogg gives the line "<64 hex digits>
    // 12 good.ogg".
    snprintf(size, sizeof size, " %d ", static_cast<int>(data.size()));
    text += sha256_hex(data) + size + name + "\n";
  }
  return text;
}

void trel_web_server::accept_loop() {
  while (!stopping) {
    pollfd p{listen_fd, POLLIN, 0};
    // The 50 ms poll timeout is what lets the loop notice stopping without a pending connection.
    if (poll(&p, 1, 50) <= 0)
      continue;
    int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    std::lock_guard<std::mutex> hold(lock);
    // Each connection gets its own thread, kept until stop joins it.
    connections.emplace_back([this, fd] { serve_connection(fd); });
  }
}

bool trel_web_server::send_all(int fd, const std::string &data) {
  size_t sent = 0;
  while (sent < data.size()) {
    if (stopping)
      return false;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 50) <= 0)
      continue;
    // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE. A partial send just advances sent,
    // and the loop sends the rest.
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Waits ms milliseconds; false when the server stops or the peer went away.
bool trel_web_server::wait_or_stop(int fd, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (stopping)
      return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char c;
      // Peeks without consuming. A result of 0 means the peer closed, which ends the wait early.
      if (recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
        return false;
    }
  }
  return true;
}

void trel_web_server::serve_connection(int fd) {
  std::string request;
  char buffer[4096];
  // Only the request head is read, up to the blank line or 16384 bytes; any body is ignored.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    if (stopping) {
      close(fd);
      return;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0)
      continue;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      close(fd);
      return;
    }
    request.append(buffer, static_cast<size_t>(n));
  }
  std::istringstream first(request.substr(0, request.find("\r\n")));
  std::string method, target;
  first >> method >> target;
  std::string path = percent_decode(target);
  std::string relative;
  // With prefix "/soundpack", "/soundpack/a.ogg" gives relative "a.ogg". Paths outside the prefix
  // leave relative empty, which safe_relative refuses.
  if (path.compare(0, prefix.size() + 1, prefix + "/") == 0)
    relative = path.substr(prefix.size() + 1);
  {
    std::lock_guard<std::mutex> hold(lock);
    // Every request is counted under its relative name before it is answered, including refused
    // and misbehaving ones.
    counts[relative]++;
    total++;
  }
  behaviour how = behaviour_for(relative);
  std::string body;
  bool found = false;
  if (method == "GET" && safe_relative(relative)) {
    if (relative == manifest_name) {
      // A manifest file present in the directory is served as it is. Otherwise one is built and
      // compressed on each request; bad_manifest overrides both.
      if (how == bad_manifest) {
        body = gzip("0123456789abcdef0123 12 good.ogg\nthis line is not a manifest line\n");
        found = true;
      } else if (read_file(root + "/" + relative, &body)) {
        found = true;
      } else {
        body = gzip(manifest_text());
        found = true;
      }
    } else {
      struct stat info;
      found = stat((root + "/" + relative).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
              read_file(root + "/" + relative, &body);
    }
  }
  // Applies even to paths that do not exist, so the client gets no answer at all.
  if (how == close_early) {
    close(fd);
    return;
  }
  // not_found answers 404 even for files that exist.
  if (!found || how == not_found) {
    send_all(fd, head(404, "Not Found", "Content-Length: 0\r\n"));
    close(fd);
    return;
  }
  std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  // Integer halving: an 11-byte body sends 5 bytes.
  std::string half = body.substr(0, body.size() / 2);
  switch (how) {
  case chunked: {
    std::string out = head(200, "OK", "Transfer-Encoding: chunked\r\n");
    // Pieces of varying size so that chunk framing falls all over the reads.
    size_t at = 0, piece = 7;
    while (at < body.size()) {
      size_t n = std::min(piece, body.size() - at);
      char size_line[32];
      snprintf(size_line, sizeof size_line, "%zx\r\n", n);
      out += size_line + body.substr(at, n) + "\r\n";
      at += n;
      // The piece sizes run 7, 22, 67, 202, 607, 1822, 1374 and so on, always between 1 and 4093.
      piece = piece * 3 % 4093 + 1;
    }
    out += "0\r\n\r\n";
    send_all(fd, out);
    break;
  }
  case truncate:
    send_all(fd, head(200, "OK", length) + half);
    break;
  case stall:
    // After half the body, the connection is held silent until the client leaves or the server
    // stops.
    if (send_all(fd, head(200, "OK", length) + half))
      while (wait_or_stop(fd, 1000)) {
      }
    break;
  case trickle:
    // Each byte is followed by a 100 ms pause, so a 10-byte body takes about a second. It stops
    // when a send fails or the wait ends early.
    if (send_all(fd, head(200, "OK", length)))
      for (char c : body)
        if (!send_all(fd, std::string(1, c)) || !wait_or_stop(fd, 100))
          break;
    break;
  case reset: {
    send_all(fd, head(200, "OK", length) + half);
    linger hard{1, 0};
    // A linger of zero makes the close below reset the connection instead of ending it in order,
    // which is why reset skips the shutdown.
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    break;
  }
  default:
    // normal and bad_manifest end up here, since close_early and not_found have already returned.
    send_all(fd, head(200, "OK", length) + body);
    break;
  }
  // An orderly end: say we are done, let the client read the rest, then close.
  if (how != reset) {
    // Sends the end of the response but keeps reading, then waits up to 2 s for the client to
    // close first before this side closes.
    shutdown(fd, SHUT_WR);
    wait_or_stop(fd, 2000);
  }
  close(fd);
}
