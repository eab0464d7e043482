// The Quickjolt runtime: every operation a program of the collection may call.
//
// Usage: a program prepares what it needs (InitSpriteSystem, InitKeyboardInput, fonts),
// opens its output (OpenFullScreen, OpenAppWindow + OpenScreenInWindow, ConsoleOpen),
// builds what it draws from, and loops: poll input, draw, PresentFrame. The system calls
// it makes directly (Sleep, GetTickCount, GetAsyncKeyState, ...) are in system.h, and the
// full screen's two surfaces that some blit between directly in direct_surfaces.h; this
// header includes both.
//
// Positions are integer pixels, origin top-left, y down; a position is the top-left
// corner of what is placed. Colours are colour integers red + green*256 + blue*65536,
// each component 0..255. Objects (sprites, fonts, windows, files) are small numbers the
// program chooses from 0.
//
// Success and new numbers, one rule: an operation that makes object n returns nonzero
// on success and 0 on failure; given -1 it takes the lowest free number from 1 and
// returns that number (never 0), or 0 on failure. Operations never crash on bad
// arguments (unknown numbers, huge or negative sizes, far-off coordinates) and never
// write outside a buffer.
//
// The end of a program: when its output is closed (the window's close box, Ctrl+C in a
// console) or cannot be used any more, the runtime ends the program from inside the
// operation that found out, by throwing qj::ProgramEnded through the program's code to
// the runtime's own caller. It is the one exception the runtime throws; programs never
// catch it, and need not clean up: the runtime releases everything the run made.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using Handle = std::intptr_t;  // a handle (window, font, drawing target); 0 is none

// ---- Colours --------------------------------------------------------------------
// Plain arithmetic, without clamping: a component beyond 0..255 carries into (or
// borrows from) its neighbour, as the sum red + green*256 + blue*65536 does. Inline: a
// frame may make a colour for each of hundreds of shapes.
inline int MakeColour(int red, int green, int blue) {
  return static_cast<int>(static_cast<std::uint32_t>(red) + static_cast<std::uint32_t>(green) * 256u +
                          static_cast<std::uint32_t>(blue) * 65536u);
}

// ---- Preparation ----------------------------------------------------------------
int InitSpriteSystem();    // nonzero on success
int InitKeyboardInput();   // nonzero on success
int InitMouseInput();      // nonzero on success

// ---- Screens --------------------------------------------------------------------
// A full screen w x h of depth 15, 16, 24 or 32 bits (15 kept as 16), scaled over the
// whole display with its aspect kept; hides the cursor. Nonzero on success, 0 when no display is there.
int OpenFullScreen(int width, int height, int depth, const std::string& title);
// A double-buffered w x h screen inside window `window` at client offset (x, y).
// stretch, right and bottom are accepted for compatibility; the screen is shown 1:1.
int OpenScreenInWindow(Handle window, int x, int y, int width, int height, int stretch,
                       int right, int bottom);
void ClearFrame(int colour = 0);         // fills the whole back buffer
void PresentFrame(int sync = 1);         // shows the back buffer; 1 waits for the retrace
void SetFrameRate(int framesPerSecond);  // presents at most this often (0: no cap)
// Closes the open full screen and gives the desktop back at once; the program runs on
// without a screen (drawing does nothing, and the next PresentFrame ends the program).
void LeaveFullScreen();

// ---- Drawing targets --------------------------------------------------------------
using Target = std::intptr_t;
Target ScreenTarget();             // the back buffer of the open screen (0 if none)
Target SpriteTarget(int sprite);   // the pixels of sprite n (0 if no such sprite)
// Draw on `target` until EndDrawing; resets front colour black, text background
// white, drawing mode 0 and the default font. Returns the target's device context
// (nonzero; BitBlt takes it), 0 on failure.
int BeginDrawing(Target target);
void EndDrawing();

// ---- 2D drawing on the current target (clipped; silently nothing without one) ----
void PlotPixel(int x, int y, int colour);
void DrawLineBetween(int x1, int y1, int x2, int y2, int colour);  // both ends drawn
void DrawLineBetween(int x1, int y1, int x2, int y2);  // in the front colour
void DrawLineBy(int x, int y, int dx, int dy, int colour);  // towards (x+dx, y+dy), end excluded
void FillBox(int x, int y, int width, int height, int colour);  // x..x+w-1, y..y+h-1
void FillCircle(int x, int y, int radius, int colour);  // x-r..x+r-1, y-r..y+r-1; r <= 0 none
void SetFrontColour(int colour);      // colour of texts and lines drawn without colours of their own
void SetDrawingMode(int flags);       // 1 transparent text background, 2 invert, 4 outlines
enum { kTransparentText = 1, kInvertDestination = 2, kOutlinedShapes = 4 };

// ---- Direct pixel memory of the current target (valid until EndDrawing) ----------
enum PixelFormatCode {
  kPixelNone = 0,        // no pixel memory (no current target)
  kPixelPalettised = 1,  // 8-bit palette indexes
  kPixel555 = 2,         // 16-bit 0RRRRRGGGGGBBBBB
  kPixel565 = 3,         // 16-bit RRRRRGGGGGGBBBBB
  kPixelRgb24 = 4,       // 24-bit, red in the lowest byte
  kPixelBgr24 = 5,       // 24-bit, red in the highest byte
  kPixelRgbx32 = 6,      // 32-bit, red in the lowest byte
  kPixelXrgb32 = 7,      // 32-bit 0x00RRGGBB
};
int PixelBufferFormat();             // the current target's PixelFormatCode
std::uint8_t* PixelBufferAddress();  // first byte of the top row; nullptr without one
int PixelBufferPitch();              // bytes from one row to the next; 0 without one

// ---- Text -----------------------------------------------------------------------
// Draws `text` (one byte per character, Latin-1) with its cell's top-left corner at
// (x, y) over a background box (unless mode 1); returns the x just after the text.
int DrawTextAt(int x, int y, const std::string& text);
int DrawTextAt(int x, int y, const std::string& text, int front);
int DrawTextAt(int x, int y, const std::string& text, int front, int back);
int TextWidthOf(const std::string& text);   // pixels, in the selected font
int TextHeightOf(const std::string& text);  // pixels, in the selected font
enum { kBoldFace = 256 };
// Loads face `face` (a font family name, found with fontconfig) at `points` (at 96 dpi),
// style 0 or kBoldFace, as font n (-1: a new number, returned). 0 on failure.
int LoadFontFace(int font, const std::string& face, int points, int style = 0);
Handle FontHandle(int font);  // 0 when font n is not loaded
void UseFont(Handle font);    // selects a font for the current target; -1 the default font

// ---- Sprites --------------------------------------------------------------------
// Sprite n of w x h pixels (1..16384 each), black, with black as key colour. The flags
// are kept with the sprite (kTextureSprite: the sprite can be a 3D sprite's texture).
enum { kTextureSprite = 4 };
int MakeSprite(int sprite, int width, int height, int flags = 0);
void SetSpriteKeyColour(int sprite, int colour);
void ShowSprite(int sprite, int x, int y);       // plain copy to the back buffer, clipped
void ShowSpriteKeyed(int sprite, int x, int y);  // skips pixels of the key colour
// Nonzero when sprite a at (ax, ay) and sprite b at (bx, by) share a pixel.
int SpritesOverlap(int a, int ax, int ay, int b, int bx, int by);

// ---- 3D sprites -------------------------------------------------------------------
// Textured quads drawn into the back buffer at once, in the order shown, between
// Begin3DPass and End3DPass. Pixels are sampled at their centres; key-colour texels are
// transparent; the texture sprite is read at each show. An unturned quad of the
// texture's size drawn at alpha 255 with nearest texels reproduces the texture exactly.
int InitSprite3DSystem();  // nonzero on success
// 3D sprite n showing texture sprite `texture` (made with kTextureSprite). Returns n
// (1 for n = 0, the new number for -1), 0 on failure.
int MakeSprite3D(int sprite3d, int texture);
int Begin3DPass();  // nonzero when quads can be drawn (a screen open and in front)
void End3DPass();
// The quad with its unturned top-left at (x, y), opacity alpha / 255 (alpha modulo 256).
void ShowSprite3D(int sprite3d, int x, int y, int alpha = 255);
void SetSprite3DQuality(int quality);  // 0 nearest texels (the default), else bilinear
// The corners (texture top-left, top-right, bottom-right, bottom-left) as offsets from
// the show point, until the next Warp or Scale. Corners name pixels, which the quad
// covers: (0, 0), (w-1, 0), (w-1, h-1), (0, h-1) is a w x h rectangle.
void WarpSprite3D(int sprite3d, double x0, double y0, double x1, double y1, double x2,
                  double y2, double x3, double y3);
// A w x h rectangle from the next show on (the texture's size until set; 0 draws nothing).
void ScaleSprite3D(int sprite3d, int width, int height);
enum { kTurnSet = 0, kTurnAdd = 1 };
void TurnSprite3D(int sprite3d, double degrees, int mode);  // clockwise about the centre
// Blend factors: 1 zero, 2 one, 5 source alpha, 6 inverse source alpha, 7 destination
// alpha, 8 inverse destination alpha (the screen's alpha counts as full). Each channel
// is source x factor + screen x factor, capped at 255. The default is (5, 6); other
// values leave the setting as it was.
void SetSprite3DBlending(int source, int destination);

// ---- Desktops and focus -------------------------------------------------------------
int ScanDesktops();         // the number of desktops (displays); 0 without a display
int DesktopWidth(int n);    // desktop n's current mode in pixels; 0 for none
int DesktopHeight(int n);
int DesktopDepth(int n);    // bits per pixel as the display reports them: 15, 16, 24, 32
int ScreenHasFocus();       // nonzero while the open screen is in front and has the keyboard

// ---- Reading the back buffer and blending into it ----------------------------------
int ReadPixel(int x, int y);  // colour integer of a back-buffer pixel; 0 outside it or without a screen
// The back-buffer rectangle w x h at (x, y) into sprite n, replacing it: key colour black,
// `flags` as MakeSprite's (kTextureSprite: a texture); pixels outside the screen become
// black. 0 on failure (no screen, a size outside 1..16384).
int GrabScreenToSprite(int sprite, int x, int y, int width, int height, int flags = 0);
// Per channel sprite * i / 256 + screen * (256 - i) / 256 (each division truncating),
// kept in 0..255; exactly black sprite pixels leave the screen as it is; i <= 0 counts as 1.
void ShowSpriteBlended(int sprite, int x, int y, int intensity);

// ---- Keyboard (scan codes by key position) ----------------------------------------
enum {
  kScanEscape = 1, kScanReturn = 28, kScanSpace = 57, kScanF1 = 59,
  kScanUp = 200, kScanLeft = 203, kScanRight = 205, kScanDown = 208
};
void PollKeyboard();                // takes a snapshot of every key
int KeyHeld(int scanCode);          // nonzero while down in the snapshot; -1: any key
int KeyReleasedNow(int scanCode);   // nonzero once when a key an earlier call saw down is up
// The characters (Latin-1) of the keys released since the last call, oldest first; keys
// without a character (Return, Backspace, arrows) give none.
std::string TypedText();

// ---- Random numbers ---------------------------------------------------------------
int RandomUpTo(int max);  // uniform over 0..max inclusive; 0 for max <= 0

// ---- Windows --------------------------------------------------------------------
enum : unsigned {
  kWindowDefault = 0xC80000u,    // title bar and close box
  kWindowSizable = 0x70000u,     // minimise and maximise boxes, sizable frame
  kWindowCentred = 1u,           // centred on the desktop
  kWindowBorderless = 0x80000000u
};
enum { CloseRequested = 16 };
// Window n with a w x h client area at desktop position (x, y); returns its system
// handle, 0 on failure.
Handle OpenAppWindow(int window, int x, int y, int width, int height, const std::string& title,
                     unsigned flags = kWindowDefault);
int NextWindowEvent();   // 0 when nothing is pending, else handles one event: its code
int AwaitWindowEvent();  // waits for an event and handles it: its code
void SetWindowCaption(int window, const std::string& text);
void SetWindowBackground(int window, int colour);  // -1: the system default
int WindowMouseX(int window);  // cursor in client pixels, -1 outside the client area
int WindowMouseY(int window);
Handle WindowHandle(int window);  // 0 when window n is not open
int WindowLeft(int window);       // desktop position of the window's outer top-left corner
int WindowTop(int window);        // (its frame included); 0 when window n is not open
// Draw into window n's client area until EndDrawing, which shows it (0 if not open).
Target WindowTarget(int window);

// ---- Images and image views -----------------------------------------------------
// Image n of w x h pixels (1..16384 each) in the screen's format, black. Returns the
// new number for -1, else the image's handle; 0 on failure.
int MakeImage(int image, int width, int height);
void DropImage(int image);
Handle ImageHandle(int image);   // 0 when image n does not exist
Target ImageTarget(int image);   // the pixels of image n (0 if no such image)
// Draws the image named by `image` (a handle) over (x, y, w, h) of the current target:
// a plain copy at its own size, nearest-neighbour scaled otherwise. In drawing mode 2
// each target pixel becomes NOT(image OR target), bit by bit.
void DrawImageScaled(Handle image, int x, int y, int width, int height);
// Views (static picture controls) are made in the window of the last BeginGadgetList.
// A view refers to its image: it shows the image's content whenever it is painted.
int BeginGadgetList(Handle window);  // nonzero when `window` is an open window
// View n at client (x, y) of w x h (0 takes the image's width or height), showing the
// image `image` (a handle); painted at once. The new number for -1, else nonzero; 0 on
// failure.
int MakeImageView(int view, int x, int y, int width, int height, Handle image);
// View n shows image `image` from now on, repainted at once with its current content.
void SetImageViewImage(int view, Handle image);

// ---- Console (a character grid: one byte and one attribute per cell) --------------
// Colour indexes 0..15 in text-console order: 0 black, 1 dark blue, 2 dark green,
// 3 dark cyan, 4 dark red, 5 dark magenta, 6 brown, 7 light grey, 8 dark grey, 9 blue,
// 10 light green, 11 light cyan, 12 light red, 13 light magenta, 14 yellow, 15 white.
int ConsoleOpen();                   // 1 on success, 0 without a terminal
void ConsoleClose();
void ConsoleCharGrid(int gridMode);  // 1: grid mode (no interpretation, no wrap); 0: line mode
void ConsoleMoveTo(int column, int row);  // grid mode only; from 0
void ConsoleColours(int front, int back);  // ignored when either exceeds 15
void ConsoleWipe();                  // grid mode only: all blank in the current colours
void ConsolePrint(const std::string& text);
void ConsolePrintLine(const std::string& text);  // adds CR LF
std::string ConsoleInputLine();      // waits for Return; the typed line

// ---- Files ----------------------------------------------------------------------
std::int64_t FileSizeOf(const std::string& path);  // bytes; -1 missing or empty path, -2 directory
int OpenForReading(int file, const std::string& path);  // nonzero on success
enum { kTextUtf8 = 1 };
// The next line without its end (LF, CR, CR LF or the end of the file); with kTextUtf8
// code points 0..255 become one byte each and a malformed line reads as empty.
std::string ReadTextLine(int file, int format = 0);
// The next line handed over as it is read, for lines too long to hold: the characters
// ReadTextLine would give go to `piece` in one or more parts; once it returns false the
// rest of the line is skipped unread. False when what was read did not decode (kTextUtf8),
// where ReadTextLine gives an empty line.
bool ReadTextLineInParts(int file, int format, const std::function<bool(std::string_view)>& piece);
int AtEndOfFile(int file);           // nonzero when no further byte can be read
// Nonzero when reading the file failed (an I/O error): it then reads as ended, though
// the rest of it was never read.
int FileReadFailed(int file);
void CloseFileHandle(int file);

// ---- Dialogs --------------------------------------------------------------------
// The desktop's open-file dialog; pattern "Name|*.ext|Name|*.*", `index` preselects a
// filter. The chosen full path, or an empty text on cancel.
std::string ChooseOpenFile(const std::string& title, const std::string& defaultPath,
                           const std::string& pattern, int index);
enum { kMessageNoIcon = 0, kMessageErrorIcon = 16 };
// A modal box with an OK button (single carriage returns break lines); the button.
int ShowMessageBox(const std::string& title, const std::string& text, int flags);

#include "quickjolt/system.h"

// ---- The full screen's surfaces, blitted between directly ----------------------------
#include "quickjolt/direct_surfaces.h"
