// TypedText's characters from SDL's events: a key's character comes as text input after
// its key-down and counts when the key is released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/sdl/sdl_typed_text.h"

namespace {

// Down, Repeat and Up use `key`, Text uses `text`, and FocusLost uses neither.
struct Event {
  enum Kind { Down, Repeat, Up, Text, FocusLost } kind;
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
  const char* text = "";
};

Event down(SDL_Scancode key) { return {Event::Down, key}; }
Event repeat(SDL_Scancode key) { return {Event::Repeat, key}; }
Event up(SDL_Scancode key) { return {Event::Up, key}; }
// Text input names no key, so its place in the list is what ties it to one: in the overlapping
// case "b" belongs to B because it follows B's key-down.
Event text(const char* utf8) { return {Event::Text, SDL_SCANCODE_UNKNOWN, utf8}; }
Event focusLost() { return {Event::FocusLost}; }

// Fills in just the scancode and the repeat flag and leaves the rest zero; whether the key goes
// down or up is passed to noteKey beside the event.
SDL_KeyboardEvent keyEvent(SDL_Scancode key, bool repeated) {
  SDL_KeyboardEvent e{};
  e.keysym.scancode = key;
  e.repeat = repeated ? 1 : 0;
  return e;
}

}  // namespace

TEST(SdlTypedText, EachKeysCharacterCountsWhenItIsReleased) {
  const struct {
    const char* name;
    std::vector<Event> events;
    std::string released;
  } cases[] = {
      {"a key's character on its release", {down(SDL_SCANCODE_A), text("a"), up(SDL_SCANCODE_A)}, "a"},
      {"held: not yet", {down(SDL_SCANCODE_A), text("a")}, ""},
      {"Latin-1 from UTF-8", {down(SDL_SCANCODE_E), text("\xC3\xA9"), up(SDL_SCANCODE_E)}, "\xE9"},
      {"beyond Latin-1: nothing", {down(SDL_SCANCODE_E), text("\xE2\x82\xAC"), up(SDL_SCANCODE_E)}, ""},
      {"an input method's text at once", {text("xy")}, "xy"},
      {"a repeat's text is the key's one character",
       {down(SDL_SCANCODE_A), text("a"), repeat(SDL_SCANCODE_A), text("a"), up(SDL_SCANCODE_A)}, "a"},
      {"overlapping keys in the order released",
       {down(SDL_SCANCODE_A), text("a"), down(SDL_SCANCODE_B), text("b"), up(SDL_SCANCODE_B), up(SDL_SCANCODE_A)},
       "ba"},
      {"a key without text gives none", {down(SDL_SCANCODE_RETURN), up(SDL_SCANCODE_RETURN)}, ""},
      {"the focus gone: a held key's character is dropped",
       {down(SDL_SCANCODE_A), text("a"), focusLost(), up(SDL_SCANCODE_A)}, ""},
  };
  for (const auto& c : cases) {
    qj::SdlTypedText typed;
    // Collects the finished characters; it is handed to the text call as well, since "xy" with no
    // key held has to arrive without any release.
    qj::KeyState keys;
    for (const Event& e : c.events) {
      switch (e.kind) {
        case Event::Down: typed.noteKey(keyEvent(e.key, false), true, keys); break;
        // A repeat is a key-down with the flag set; the "a" that follows it must not add a second
        // character, so the case expects "a" and not "aa".
        case Event::Repeat: typed.noteKey(keyEvent(e.key, true), true, keys); break;
        case Event::Up: typed.noteKey(keyEvent(e.key, false), false, keys); break;
        case Event::Text: typed.noteTextInput(e.text, keys); break;
        // The Up that follows still reaches noteKey, but finds no character left to release.
        case Event::FocusLost: typed.drop(); break;
      }
    }
    // Read once after the last event, so a character that should still wait is tested by ending
    // the list before its Up.
    EXPECT_EQ(keys.takeReleasedText(), c.released) << c.name;
  }
}
