// What the device asks of the page (defined in JavaScript in web_page.cpp; the page's
// script, quickjolt-web.js, provides Module.qj).
#pragma once

#include <emscripten/em_macros.h>

#include <cstdint>

// The calls that wait are imported under the names EM_ASYNC_JS gives them.
#define QJ_PAGE_WAITS(name) EM_IMPORT(__asyncjs__##name)

extern "C" {
char* qj_page_parameter(const char* name);  // the page's ?NAME=VALUE (malloc'd), null if none
void qj_page_capture_at(int number);        // the frame the page keeps for a comparison
void qj_page_failed(const char* text);      // an error that stays on the page
void qj_page_ended(int code);
void qj_page_next_animation_frame() QJ_PAGE_WAITS(qj_page_next_animation_frame);
void qj_page_open_screen(int id, int width, int height, int fullScreen, const char* title);
void qj_page_close_screen(int id);
void qj_page_set_caption(int id, const char* title);
void qj_page_show(int id, const std::uint32_t* rgba, int width, int height);
void qj_page_show_recorded(int number, const std::uint32_t* rgba, int width, int height);
void qj_page_show_cursor(int shown);
// The page's picture of the desktop, bytes R, G, B, A (waits for the pictures it is made of).
void qj_page_desktop_picture(int x, int y, int width, int height, std::uint32_t* rgba)
    QJ_PAGE_WAITS(qj_page_desktop_picture);
void qj_page_open_terminal(int columns, int rows);
void qj_page_close_terminal();
void qj_page_terminal_write(const char* bytes, int length);
void qj_page_wait_for_terminal_input() QJ_PAGE_WAITS(qj_page_wait_for_terminal_input);
// The chosen path (malloc'd), "" when cancelled.
char* qj_page_choose_file(const char* title, const char* pattern) QJ_PAGE_WAITS(qj_page_choose_file);
void qj_page_message_box(const char* title, const char* text, int flags)
    QJ_PAGE_WAITS(qj_page_message_box);  // until OK
}
