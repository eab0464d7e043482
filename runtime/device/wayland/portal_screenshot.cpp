// The portal module: the desktop portal's screenshot over GIO's D-Bus, read back with
// gdk-pixbuf, in a shared object of its own so that only a process that reads the desktop
// maps GLib.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstring>
#include <string>

#include "device/wayland/portal_module.h"

namespace qj {

namespace {

// How long the portal may take to answer the call, and the user to allow the picture.
constexpr int kCallMillis = 5000;
constexpr unsigned kAnswerSeconds = 30;

struct Answer {
  bool done = false;
  bool timedOut = false;
  std::string uri;  // empty: refused or failed
};

void takeResponse(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                  gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  guint32 code = 1;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &code, &results);
  const char* uri = nullptr;
  if (code == 0 && results && g_variant_lookup(results, "uri", "&s", &uri) && uri) answer->uri = uri;
  if (results) g_variant_unref(results);
  answer->done = true;
}

gboolean timeUp(gpointer data) {
  static_cast<Answer*>(data)->timedOut = true;
  return G_SOURCE_REMOVE;
}

// The request's object path, known before the call so that its answer cannot be missed:
// the caller's unique name without its ':' and with '_' for '.', and our token.
std::string requestPath(GDBusConnection* bus, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(bus) + 1;
  for (char& c : sender)
    if (c == '.') c = '_';
  return "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
}

// The file the portal saved the screenshot in; empty when there is none.
std::string screenshotFile() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return {};
  }
  static unsigned serial = 0;
  const std::string token = "quickjolt" + std::to_string(++serial);
  const std::string path = requestPath(bus, token);
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  Answer answer;
  const guint subscription = g_dbus_connection_signal_subscribe(
      bus, nullptr, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      takeResponse, &answer, nullptr);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Screenshot",
      "Screenshot", g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
      kCallMillis, nullptr, &error);
  if (reply) {
    g_variant_unref(reply);
    GSource* timer = g_timeout_source_new_seconds(kAnswerSeconds);
    g_source_set_callback(timer, timeUp, &answer, nullptr);
    g_source_attach(timer, context);
    while (!answer.done && !answer.timedOut) g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  } else {
    g_clear_error(&error);
  }
  g_dbus_connection_signal_unsubscribe(bus, subscription);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  g_object_unref(bus);
  if (answer.uri.empty()) return {};
  gchar* file = g_filename_from_uri(answer.uri.c_str(), nullptr, nullptr);
  if (!file) return {};
  std::string result = file;
  g_free(file);
  return result;
}

}  // namespace

}  // namespace qj

bool qj_portal_screenshot_rgb(int x, int y, int width, int height, unsigned char* rgb) {
  const std::string file = qj::screenshotFile();
  if (file.empty()) return false;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  if (!picture) return false;
  const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
  const bool fits = x + width <= gdk_pixbuf_get_width(picture) && y + height <= gdk_pixbuf_get_height(picture) &&
                    channels >= 3 && gdk_pixbuf_get_bits_per_sample(picture) == 8;
  if (fits) {
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    for (int r = 0; r < height; ++r) {
      const guchar* from = pixels + static_cast<std::size_t>(y + r) * stride + static_cast<std::size_t>(x) * channels;
      for (int c = 0; c < width; ++c, from += channels, rgb += 3) std::memcpy(rgb, from, 3);
    }
  }
  g_object_unref(picture);
  return fits;
}
