// The open full screen's two surfaces, for programs that blit between them directly:
// the visible front surface and the back surface that the drawing operations paint.
//
//   IDirectDrawSurface7* front = ScreenFrontSurface();
//   RECT from{left, top, left + 256, top + 192};
//   DDBLTFX effects{};
//   effects.dwSize = sizeof(DDBLTFX);
//   front->Blt(nullptr, ScreenBackSurface(), &from, DDBLT_WAIT, &effects);
//
// A blit onto the front surface is a shown frame. Blt returns DD_OK, or an error code with
// the destination left as it was: while the full screen is in the background (it keeps its
// pixels, and the first blit after its return shows again), without an open full screen,
// for a rectangle that is empty or not wholly inside its surface, for a flag other than
// DDBLT_WAIT, and for an effects record whose dwSize is not sizeof(DDBLTFX).
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;
using DWORD = std::uint32_t;

// A rectangle of pixels, right and bottom exclusive.
struct RECT {
  std::int32_t left, top, right, bottom;
};

// The effects record of a blit, laid out as DirectDraw's DDBLTFX (100 bytes). No effect is
// supported: only dwSize is read.
struct DDBLTFX {
  DWORD dwSize;  // sizeof(DDBLTFX)
  DWORD dwDDFX, dwROP, dwDDROP, dwRotationAngle;
  DWORD dwZBufferOpCode, dwZBufferLow, dwZBufferHigh, dwZBufferBaseDest;
  DWORD dwZDestConstBitDepth, dwZDestConst, dwZSrcConstBitDepth, dwZSrcConst;
  DWORD dwAlphaEdgeBlendBitDepth, dwAlphaEdgeBlend, dwReserved;
  DWORD dwAlphaDestConstBitDepth, dwAlphaDestConst, dwAlphaSrcConstBitDepth, dwAlphaSrcConst;
  DWORD dwFillColor;
  DWORD ddckDestColorkeyLow, ddckDestColorkeyHigh, ddckSrcColorkeyLow, ddckSrcColorkeyHigh;
};
static_assert(sizeof(DDBLTFX) == 100);

enum : DWORD { DDBLT_WAIT = 0x1000000 };  // wait until the blit can be done (it always can)

// Blt's results (DirectDraw's codes).
inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);    // empty or outside
inline constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);    // no screen, or away
inline constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);    // a flag but DDBLT_WAIT
inline constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);  // no source, bad record

class IDirectDrawSurface7;
IDirectDrawSurface7* ScreenFrontSurface();  // the visible front surface
IDirectDrawSurface7* ScreenBackSurface();   // the back surface the drawing operations paint

// One of the screen's two surfaces; the objects stay valid for the whole run.
class IDirectDrawSurface7 {
 public:
  // Stretches `sourceRect` of `source` over `destRect` of this surface, nearest pixel
  // (nullptr rectangles: the whole surface). Without any open screen a blit onto the front
  // surface ends the program, as PresentFrame does: it is the frame such a program shows.
  HRESULT Blt(const RECT* destRect, IDirectDrawSurface7* source, const RECT* sourceRect, DWORD flags,
              const DDBLTFX* effects);

 private:
  friend IDirectDrawSurface7* ScreenFrontSurface();
  friend IDirectDrawSurface7* ScreenBackSurface();
  explicit constexpr IDirectDrawSurface7(bool front) : front_(front) {}
  bool front_;
};
