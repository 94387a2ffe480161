// The cairo functions are found at run time: under GTK 3 the toolkit has
// loaded the library by then, and the build needs none of its development
// headers. Under any other toolkit draw() declines and the pane goes the
// toolkit bitmap's way.
#include "widgets/screen_image.h"

#include <dlfcn.h>

namespace {

constexpr int cairo_format_rgb24 = 1;
constexpr int cairo_filter_nearest = 3;

struct cairo_calls {
  void *(*image_surface_create)(int format, int width, int height) = nullptr;
  unsigned char *(*image_surface_get_data)(void *surface) = nullptr;
  int (*image_surface_get_width)(void *surface) = nullptr;
  int (*image_surface_get_height)(void *surface) = nullptr;
  int (*image_surface_get_stride)(void *surface) = nullptr;
  int (*surface_status)(void *surface) = nullptr;
  void (*surface_flush)(void *surface) = nullptr;
  void (*surface_mark_dirty)(void *surface) = nullptr;
  void (*surface_destroy)(void *surface) = nullptr;
  void (*save)(void *context) = nullptr;
  void (*restore)(void *context) = nullptr;
  void (*set_source_surface)(void *context, void *surface, double x, double y) = nullptr;
  void (*paint)(void *context) = nullptr;
  void *(*get_source)(void *context) = nullptr;
  void (*pattern_set_filter)(void *pattern, int filter) = nullptr;
  bool complete = false;

  cairo_calls() {
    complete = find(image_surface_create, "cairo_image_surface_create") &
               find(image_surface_get_data, "cairo_image_surface_get_data") &
               find(image_surface_get_width, "cairo_image_surface_get_width") &
               find(image_surface_get_height, "cairo_image_surface_get_height") &
               find(image_surface_get_stride, "cairo_image_surface_get_stride") &
               find(surface_status, "cairo_surface_status") &
               find(surface_flush, "cairo_surface_flush") &
               find(surface_mark_dirty, "cairo_surface_mark_dirty") &
               find(surface_destroy, "cairo_surface_destroy") & find(save, "cairo_save") &
               find(restore, "cairo_restore") &
               find(set_source_surface, "cairo_set_source_surface") & find(paint, "cairo_paint") &
               find(get_source, "cairo_get_source") &
               find(pattern_set_filter, "cairo_pattern_set_filter");
  }

  template <class function> static bool find(function &target, const char *name) {
    target = reinterpret_cast<function>(dlsym(RTLD_DEFAULT, name));
    return target != nullptr;
  }
};

const cairo_calls &cairo() {
  static const cairo_calls calls;
  return calls;
}

} // namespace

trel_screen_image::~trel_screen_image() {
  if (surface)
    cairo().surface_destroy(surface);
}

bool trel_screen_image::draw(const trel_bitmap &bitmap, const wxRect &area, wxDC &dc) {
#ifdef __WXGTK3__
  const cairo_calls &calls = cairo();
  void *context = dc.GetHandle();
  const int width = bitmap.width(), height = bitmap.height();
  if (!calls.complete || !context || width <= 0 || height <= 0)
    return false;
  if (surface && (calls.image_surface_get_width(surface) != width ||
                  calls.image_surface_get_height(surface) != height)) {
    calls.surface_destroy(surface);
    surface = nullptr;
  }
  if (!surface) {
    surface = calls.image_surface_create(cairo_format_rgb24, width, height);
    // A failed creation still returns a surface, in an error state.
    if (calls.surface_status(surface) != 0) {
      calls.surface_destroy(surface);
      surface = nullptr;
      return false;
    }
  }
  calls.surface_flush(surface);
  const unsigned alpha_and = trel_bitmap_to_argb32(
      bitmap, area.x, area.y, area.width, area.height, calls.image_surface_get_data(surface),
      calls.image_surface_get_stride(surface));
  calls.surface_mark_dirty(surface);
  if (alpha_and != 255)
    return false;
  calls.save(context);
  calls.set_source_surface(context, surface, 0, 0);
  // On a scaled screen each pixel is drawn as a block: a smoothing filter
  // would also blend in pixels from outside the area, not converted.
  calls.pattern_set_filter(calls.get_source(context), cairo_filter_nearest);
  calls.paint(context);
  calls.restore(context);
  return true;
#else
  (void)bitmap;
  (void)area;
  (void)dc;
  return false;
#endif
}
