// The render list: runs in one text buffer, bounded by the pane's limits.
#include "text/render_list.h"

#include "text/byte_scan.h"

namespace {

// Record arrays drop their dead prefix once it is this long and as long as
// the live part.
constexpr size_t record_compact_minimum = 4096;

} // namespace

trel_render_list::trel_render_list(trel_text_limits limits)
    : limits_(trel_text_limits_sanitized(limits)) {}

void trel_render_list::append_pending(const char *text, int length) {
  add_pending(text, length);
  apply_limits();
}

void trel_render_list::add_pending(const char *text, int length) {
  if (!text || length <= 0)
    return;
  const uint32_t start = text_.size();
  if (!text_.append(text, uint32_t(length)))
    return;
  trel_for_each_byte(reinterpret_cast<const unsigned char *>(text), size_t(length), '\n',
                     [this, start](size_t at) { feeds_.push_back(start + uint32_t(at)); });
}

void trel_render_list::add_pending_line(const char *text, int length) {
  if (!text || length <= 0)
    return;
  const uint32_t start = text_.size();
  if (!text_.append(text, uint32_t(length)))
    return;
  if (text[length - 1] == '\n')
    feeds_.push_back(start + uint32_t(length) - 1);
}

int trel_render_list::flush(uint32_t rgb, int attribute, int color_code) {
  if (pending_empty())
    return 0;
  runs_.push_back(record{pending_start_, rgb, int16_t(attribute), int16_t(color_code)});
  pending_start_ = text_.size();
  return 1;
}

void trel_render_list::clear() {
  text_.clear();
  runs_.clear();
  // A large record array is given back like the text.
  if (runs_.capacity() * sizeof(record) > TREL_TEXT_KEEP_ON_CLEAR)
    std::vector<record>().swap(runs_);
  run_head_ = 0;
  pending_start_ = 0;
  feeds_.clear();
  if (feeds_.capacity() * sizeof(uint32_t) > TREL_TEXT_KEEP_ON_CLEAR)
    std::vector<uint32_t>().swap(feeds_);
  feed_head_ = 0;
}

int trel_render_list::get_run(int index, trel_render_run *run) const {
  if (!run || index < 0 || index >= run_count())
    return 0;
  size_t i = run_head_ + size_t(index);
  const record &r = runs_[i];
  // The oldest run may have lost its front to the limits.
  uint32_t start = r.start < text_.head() ? text_.head() : r.start;
  uint32_t end = run_end(i);
  run->text = text_.data() + start;
  run->length = end > start ? int(end - start) : 0;
  run->red = int((r.rgb >> 16) & 255);
  run->green = int((r.rgb >> 8) & 255);
  run->blue = int(r.rgb & 255);
  run->attribute = r.attribute;
  run->color_code = r.color_code;
  return 1;
}

void trel_render_list::drop_text_before(uint32_t offset) {
  if (offset <= text_.head())
    return;
  text_.drop_front(offset);
  while (feed_head_ < feeds_.size() && feeds_[feed_head_] < offset)
    feed_head_++;
  while (run_head_ < runs_.size() && run_end(run_head_) <= offset)
    run_head_++;
  if (pending_start_ < offset)
    pending_start_ = offset;
}

void trel_render_list::enforce_limits() {
  // Whole lines go first, oldest first, so a rebuilt pane starts at a line.
  if (line_count() > limits_.max_lines) {
    size_t last_dropped = feed_head_ + size_t(line_count() - limits_.max_lines) - 1;
    drop_text_before(feeds_[last_dropped] + 1);
  }
  // A flood without line feeds is cut wherever the byte bound falls.
  if (int64_t(text_.live()) > limits_.max_bytes)
    drop_text_before(text_.size() - uint32_t(limits_.max_bytes));

  uint32_t moved = text_.compact_if_worthwhile();
  if (moved) {
    runs_.erase(runs_.begin(), runs_.begin() + long(run_head_));
    run_head_ = 0;
    for (record &r : runs_)
      r.start = r.start > moved ? r.start - moved : 0;
    pending_start_ -= moved;
  }
  if (moved || trel_text_compaction_due(feed_head_, feeds_.size() - feed_head_,
                                        record_compact_minimum)) {
    feeds_.erase(feeds_.begin(), feeds_.begin() + long(feed_head_));
    feed_head_ = 0;
    for (uint32_t &feed : feeds_)
      feed -= moved; // every line feed kept lies after the dropped text
  }
}

size_t trel_render_list::memory_usage() const {
  return sizeof(*this) + text_.capacity() + runs_.capacity() * sizeof(record) +
         feeds_.capacity() * sizeof(uint32_t);
}
