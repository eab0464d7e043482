// The page's side of the device, in JavaScript. Everything goes through Module.qj, which
// the page's script sets up before the program starts.
#include "device/web/web_page.h"

#include <emscripten.h>

// Each function turns C++ arguments into JavaScript values and hands them on: strings are decoded
// from UTF-8, pictures and terminal bytes are taken from the heap by address. The EM_JS ones
// return at once; the EM_ASYNC_JS ones suspend the C++ stack until their promise settles, and the
// browser handles input and paints meanwhile. Strings returned to C++ are allocated with _malloc,
// and the caller frees them.
EM_JS(void, qj_page_ended, (int code), { Module.qj.ended(code); });

// Null means the option is absent; an option given empty comes back as an allocated string of one
// zero byte.
EM_JS(char*, qj_page_parameter, (const char* name), {
  const value = Module.qj.parameter(UTF8ToString(name));
  if (value === null) return 0;
  const size = lengthBytesUTF8(value) + 1;
  const out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
});

EM_JS(void, qj_page_capture_at, (int number), { Module.qj.captureAt = number; });

EM_JS(void, qj_page_failed, (const char* text), { Module.qj.failed(UTF8ToString(text)); });

EM_ASYNC_JS(void, qj_page_next_animation_frame, (), {
  await new Promise(resolve => requestAnimationFrame(() => resolve()));
  Module.qj.resumed();
});

EM_JS(void, qj_page_open_screen, (int id, int width, int height, int fullScreen, const char* title), {
  Module.qj.openScreen(id, width, height, fullScreen != 0, UTF8ToString(title));
});

EM_JS(void, qj_page_close_screen, (int id), { Module.qj.closeScreen(id); });

EM_JS(void, qj_page_set_caption, (int id, const char* title), {
  Module.qj.setCaption(id, UTF8ToString(title));
});

// The subarray is a view of the heap, not a copy, and the caller reuses that storage for its next
// picture. At 4 bytes a pixel, 1280 x 1024 spans 5,242,880 bytes.
EM_JS(void, qj_page_show, (int id, const uint32_t* rgba, int width, int height), {
  Module.qj.show(id, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, qj_page_show_cursor, (int shown), { Module.qj.showCursor(shown != 0); });

// HEAPU8 is read after the await, so the buffer at rgba must stay allocated while the program is
// suspended.
EM_ASYNC_JS(void, qj_page_desktop_picture, (int x, int y, int width, int height, uint32_t* rgba), {
  const picture = await Module.qj.desktopPicture(x, y, width, height);
  HEAPU8.set(picture, rgba);
});

EM_JS(void, qj_page_show_recorded, (int number, const uint32_t* rgba, int width, int height), {
  Module.qj.showRecorded(number, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, qj_page_open_terminal, (int columns, int rows), { Module.qj.openTerminal(columns, rows); });

EM_JS(void, qj_page_close_terminal, (), { Module.qj.closeTerminal(); });

// Slice copies the bytes, so they outlive the caller's string.
EM_JS(void, qj_page_terminal_write, (const char* bytes, int length), {
  Module.qj.terminalWrite(HEAPU8.slice(bytes, bytes + length));
});

EM_ASYNC_JS(void, qj_page_wait_for_terminal_input, (), { await Module.qj.terminalInput(); });

EM_ASYNC_JS(char*, qj_page_choose_file, (const char* title, const char* pattern), {
  const path = await Module.qj.chooseFile(UTF8ToString(title), UTF8ToString(pattern));
  const size = lengthBytesUTF8(path) + 1;
  const out = _malloc(size);
  stringToUTF8(path, out, size);
  return out;
});

EM_ASYNC_JS(void, qj_page_message_box, (const char* title, const char* text, int flags), {
  await Module.qj.messageBox(UTF8ToString(title), UTF8ToString(text), flags);
});
