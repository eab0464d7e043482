/* The start-up benchmark's peer: the lightest SDL2 program that shows what ours show. It
 * opens a window (peer window W H), a full screen (peer fullscreen) or a borderless
 * window over the desktop (peer borderless) and presents a changing frame through the
 * window surface, every pixel written each frame, at 60 frames a second paced by
 * deadlines, until it is closed. */
#include <SDL2/SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void drawFrame(SDL_Surface* surface, unsigned frame) {
  for (int y = 0; y < surface->h; ++y) {
    uint32_t* row = (uint32_t*)((uint8_t*)surface->pixels + (size_t)y * surface->pitch);
    const uint32_t green = (uint32_t)((y + frame) & 255) << 8;
    for (int x = 0; x < surface->w; ++x) row[x] = 0x400000u | green | ((x + frame) & 255) | 0x40;
  }
}

int main(int argc, char** argv) {
  Uint32 flags = SDL_WINDOW_SHOWN;
  int width = 640, height = 480;
  if (argc >= 4 && strcmp(argv[1], "window") == 0) {
    width = atoi(argv[2]);
    height = atoi(argv[3]);
  } else if (argc >= 2 && strcmp(argv[1], "fullscreen") == 0) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  } else if (argc >= 2 && strcmp(argv[1], "borderless") == 0) {
    flags |= SDL_WINDOW_BORDERLESS;
  } else {
    fprintf(stderr, "usage: peer window WIDTH HEIGHT | fullscreen | borderless\n");
    return 2;
  }
  /* The window surface in the process's memory, shown through the X server's shared
   * memory, as ours: no GPU renderer behind it. */
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "peer: %s\n", SDL_GetError());
    return 1;
  }
  if (flags & SDL_WINDOW_BORDERLESS && !(flags & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      width = mode.w;
      height = mode.h;
    }
  }
  SDL_Window* window = SDL_CreateWindow("peer", (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) ? SDL_WINDOWPOS_UNDEFINED : 0,
                                        (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) ? SDL_WINDOWPOS_UNDEFINED : 0,
                                        width, height, flags);
  if (!window) {
    fprintf(stderr, "peer: %s\n", SDL_GetError());
    return 1;
  }
  const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
  Uint64 deadline = SDL_GetPerformanceCounter();
  for (unsigned frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) goto done;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) break;
    drawFrame(surface, frame);
    SDL_UpdateWindowSurface(window);
    deadline += ticksPerFrame;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < deadline)
      SDL_Delay((Uint32)((deadline - now) * 1000 / SDL_GetPerformanceFrequency()));
    else
      deadline = now;
  }
done:
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
