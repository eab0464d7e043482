// The desktop's dialogs through GTK 3: its file chooser (which goes through the desktop
// portal where one runs) and a modal message box. This file is the dialogs module, loaded
// the first time a dialog is shown; GTK starts then too. The dialogs leave
// nothing behind: no recently-used list, no settings written or cached. A dialog
// destroyed from outside (its X window gone) counts as cancelled or answered.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device/gtk/dialog_text.h"
#include "device/gtk/dialogs_module.h"

namespace qj {

namespace {

enum { kButtonOk = 1 };
constexpr int kMessageMinWidth = 400;  // pixels

std::string currentFolder() {
  char* folder = g_get_current_dir();
  std::string path = folder ? folder : "";
  g_free(folder);
  return path;
}

// Lets GTK take down what was closed, so that the dialog is gone from the screen before
// the program goes on (perhaps with a long read).
void settle() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// GTK keeps its own settings (the chooser's sort order and size) through GSettings,
// which on most desktops writes them to dconf, and caches dconf in the home folder; without
// a session bus it warns about every write. Ours live and die with the process, unless
// the user chose a backend.
void keepSettingsInMemory() {
  if (!g_getenv("GSETTINGS_BACKEND")) g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
}

// The chooser adds every path chosen to the desktop's recently-used list, and the list
// is written when the recent-files manager takes in a change. Turning the list off in
// GTK's settings is no way out: the manager then empties the user's list on disk. So the
// manager here takes in no change at all, and the list on disk stays as it was.
void keepNoRecentFiles() {
  auto* recent = static_cast<GtkRecentManagerClass*>(g_type_class_ref(GTK_TYPE_RECENT_MANAGER));
  recent->changed = [](GtkRecentManager*) {};
  // The class stays referenced: the change must hold for the whole run.
}

// A dialog whose X window is destroyed from outside is an answer here, but GDK reports the
// loss, and the teardown that follows it, as warnings and criticals that a user would take
// for a fault of ours. Those are dropped, from GDK's "unexpectedly destroyed" to the end of
// that dialog; every other message is printed as GLib prints it.
bool dialogLostFromOutside = false;

GLogWriterOutput dropLostWindowNoise(GLogLevelFlags level, const GLogField* fields, gsize count,
                                     gpointer) {
  if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) {
    for (gsize i = 0; i < count; ++i) {
      if (std::strcmp(fields[i].key, "MESSAGE") != 0 || fields[i].length != -1) continue;
      if (std::strstr(static_cast<const char*>(fields[i].value), "unexpectedly destroyed"))
        dialogLostFromOutside = true;
    }
    if (dialogLostFromOutside) return G_LOG_WRITER_HANDLED;
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

// Set once per process, before GTK says anything.
void quietenLostWindows() {
  static bool set = false;
  if (set) return;
  set = true;
  g_log_set_writer_func(dropLostWindowNoise, nullptr, nullptr);
}

// A close signal ends a dialog that is up, as a cancel or an answer; the program then
// ends at the clock's or the display's next look at the signal. The signal's pipe
// (readable once one came) is watched while a dialog runs.
class EndOnCloseSignal {
 public:
  EndOnCloseSignal(int signalFd, void (*end)(gpointer), gpointer context) : end_(end), context_(context) {
    if (signalFd >= 0) source_ = g_unix_fd_add(signalFd, G_IO_IN, onSignal, this);
  }
  ~EndOnCloseSignal() {
    if (source_) g_source_remove(source_);
  }
  EndOnCloseSignal(const EndOnCloseSignal&) = delete;
  EndOnCloseSignal& operator=(const EndOnCloseSignal&) = delete;

 private:
  static gboolean onSignal(gint, GIOCondition, gpointer self) {
    auto* watch = static_cast<EndOnCloseSignal*>(self);
    watch->source_ = 0;
    watch->end_(watch->context_);
    return G_SOURCE_REMOVE;
  }
  void (*end_)(gpointer);
  gpointer context_;
  guint source_ = 0;
};

// Running the chooser: its answer, or a cancel when the window it shows is destroyed
// from outside (gtk_native_dialog_run would wait for ever then). That window is held
// until the chooser itself is gone, which still speaks to it.
class ChooserRun {
 public:
  ~ChooserRun() {
    for (GtkWidget* window : held_) g_object_unref(window);
  }

  gint run(GtkFileChooserNative* native, const std::vector<GtkWidget*>& before, int signalFd) {
    loop_ = g_main_loop_new(nullptr, FALSE);
    const gulong answered = g_signal_connect(native, "response", G_CALLBACK(onResponse), this);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
    // Shown in this process (no portal), the chooser is a window of ours.
    for (GtkWidget* window : toplevels()) {
      if (!GTK_IS_FILE_CHOOSER_DIALOG(window)) continue;
      if (std::find(before.begin(), before.end(), window) != before.end()) continue;
      g_object_ref(window);
      g_signal_connect(window, "destroy", G_CALLBACK(onGone), this);
      held_.push_back(window);
    }
    {
      EndOnCloseSignal watch(
          signalFd, [](gpointer self) { static_cast<ChooserRun*>(self)->end(GTK_RESPONSE_CANCEL); }, this);
      g_main_loop_run(loop_);
    }
    g_signal_handler_disconnect(native, answered);
    for (GtkWidget* window : held_)
      g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(onGone), this);
    g_main_loop_unref(loop_);
    return response_;
  }

  static std::vector<GtkWidget*> toplevels() {
    std::vector<GtkWidget*> found;
    GList* list = gtk_window_list_toplevels();
    for (GList* item = list; item; item = item->next) found.push_back(GTK_WIDGET(item->data));
    g_list_free(list);
    return found;
  }

 private:
  static void onResponse(GtkNativeDialog*, gint response, gpointer self) {
    static_cast<ChooserRun*>(self)->end(response);
  }
  static void onGone(GtkWidget*, gpointer self) { static_cast<ChooserRun*>(self)->end(GTK_RESPONSE_CANCEL); }
  void end(gint response) {
    response_ = response;
    g_main_loop_quit(loop_);
  }

  GMainLoop* loop_ = nullptr;
  gint response_ = GTK_RESPONSE_CANCEL;
  std::vector<GtkWidget*> held_;
};

const char* iconFor(int flags) {
  switch (flags & 0xF0) {
    case 16: return "dialog-error";
    case 32: return "dialog-question";
    case 48: return "dialog-warning";
    case 64: return "dialog-information";
    default: return nullptr;
  }
}

class DesktopDialogs final : public DialogDevice {
 public:
  explicit DesktopDialogs(const qj_dialogs_host& host)
      : applicationId_(host.applicationId ? host.applicationId : ""),
        signalFd_(host.closeSignalFd),
        host_(host) {}

  std::string chooseOpenFile(const std::string& title, const std::string& defaultPath,
                             const std::string& pattern, int index) override {
    if (!started()) return "";
    dialogLostFromOutside = false;
    const std::vector<GtkWidget*> before = ChooserRun::toplevels();
    ChooserRun running;  // outlives the chooser
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        displayableUtf8(title).c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open",
        "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);

    std::vector<GtkFileFilter*> filters;
    for (const FileFilter& entry : parseFilePattern(pattern)) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, displayableUtf8(entry.name).c_str());
      for (const std::string& glob : entry.globs)
        gtk_file_filter_add_pattern(filter, caseBlindGlob(glob).c_str());
      gtk_file_chooser_add_filter(chooser, filter);
      filters.push_back(filter);
    }
    if (index >= 0 && index < static_cast<int>(filters.size()))
      gtk_file_chooser_set_filter(chooser, filters[index]);

    if (defaultPath.empty()) {
      gtk_file_chooser_set_current_folder(chooser, currentFolder().c_str());
    } else if (g_file_test(defaultPath.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, defaultPath.c_str());
    } else {
      gtk_file_chooser_set_filename(chooser, defaultPath.c_str());
    }

    std::string path;
    if (running.run(native, before, signalFd_) == GTK_RESPONSE_ACCEPT) {
      if (gchar* chosen = gtk_file_chooser_get_filename(chooser)) {
        path = chosen;
        g_free(chosen);
      }
    }
    g_object_unref(native);
    settle();
    return path;
  }

  int showMessageBox(const std::string& title, const std::string& text, int flags) override {
    const std::string body = displayableUtf8(lineFeedsFor(text));
    if (!started()) {
      // Without a display the message still reaches the user.
      std::fprintf(stderr, "%s\n%s\n", displayableUtf8(title).c_str(), body.c_str());
      return kButtonOk;
    }
    dialogLostFromOutside = false;
    GtkWidget* box = gtk_dialog_new_with_buttons(
        displayableUtf8(title).c_str(), nullptr, GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK,
        nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    gtk_window_set_resizable(GTK_WINDOW(box), FALSE);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
    gtk_container_set_border_width(GTK_CONTAINER(row), 16);
    gtk_widget_set_size_request(row, kMessageMinWidth, -1);  // room for the whole title
    if (const char* icon = iconFor(flags)) {
      GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
      gtk_widget_set_valign(image, GTK_ALIGN_START);
      gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    }
    GtkWidget* label = gtk_label_new(body.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 72);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(box))), row, TRUE,
                       TRUE, 0);
    gtk_widget_show_all(row);

    // A box of a fixed size with one button: the window manager offers moving and closing it,
    // no resizing, minimising or maximising.
    gtk_widget_realize(box);
    if (GdkWindow* frame = gtk_widget_get_window(box)) {
      gdk_window_set_functions(frame, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
      gdk_window_set_decorations(frame, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
    }

    // Destroyed from outside, the box is gone when the run returns.
    g_object_add_weak_pointer(G_OBJECT(box), reinterpret_cast<gpointer*>(&box));
    {
      EndOnCloseSignal watch(
          signalFd_, [](gpointer dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); }, box);
      gtk_dialog_run(GTK_DIALOG(box));
    }
    if (box) {
      g_object_remove_weak_pointer(G_OBJECT(box), reinterpret_cast<gpointer*>(&box));
      gtk_widget_destroy(box);
    }
    settle();
    return kButtonOk;
  }

 private:
  bool started() {
    if (!tried_) {
      tried_ = true;
      keepSettingsInMemory();
      quietenLostWindows();
      // The dialogs' window class is the program's, as its desktop entry names it.
      if (!applicationId_.empty()) g_set_prgname(applicationId_.c_str());
      up_ = gtk_init_check(nullptr, nullptr);
      // Both halves of WM_CLASS alike (GTK would capitalise the class).
      if (up_ && !applicationId_.empty()) gdk_set_program_class(applicationId_.c_str());
      if (up_) {
        keepNoRecentFiles();
        host_.endQuietlyOnDisplayLoss();  // in place of GDK's handler, which exits with 1
      } else {
        host_.tellNoDisplay(nullptr);
      }
    }
    return up_;
  }

  std::string applicationId_;
  int signalFd_;  // readable once a close signal came; -1: none watched
  qj_dialogs_host host_;
  bool tried_ = false;
  bool up_ = false;
};

}  // namespace

}  // namespace qj

qj::DialogDevice* qj_make_desktop_dialogs(const qj_dialogs_host* host) { return new qj::DesktopDialogs(*host); }
