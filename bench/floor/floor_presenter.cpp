// The floor presenter: a minimal SDL2 program that does what any program showing
// a 320 x 200 picture of 256 colours at the game's pace must do, and nothing
// more. Every 96 ms it changes one colour of its palette and a 16 x 16 block of
// the picture, converts the whole picture through the palette into the window
// surface (960 x 720, nearest neighbour), presents it once and sleeps to the
// next tick; between ticks it only takes the window's events. The window backend
// is measured against it (platform_bench side).
//
//   floor_presenter [RUN_MS [X Y]]    runs RUN_MS ms (default: until closed),
//                                     its window at X, Y when given
//
// The window surface is asked for without OpenGL underneath, as the window
// backend asks for it: on a machine without a GPU that is the cheapest path.
#include <SDL.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kWindowWidth = 960, kWindowHeight = 720;
constexpr long kTickNs = 96L * 1000 * 1000;

void addNs(timespec& t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1000000000L) {
    t.tv_nsec -= 1000000000L;
    ++t.tv_sec;
  }
}

double msSince(const timespec& a) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - a.tv_sec) * 1000.0 +
         static_cast<double>(now.tv_nsec - a.tv_nsec) / 1.0e6;
}

}  // namespace

int main(int argc, char** argv) {
  const double runMs = argc > 1 ? std::atof(argv[1]) : 0.0;
  const int x = argc > 3 ? std::atoi(argv[2]) : SDL_WINDOWPOS_UNDEFINED;
  const int y = argc > 3 ? std::atoi(argv[3]) : SDL_WINDOWPOS_UNDEFINED;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_presenter: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("floor_presenter", x, y, kWindowWidth, kWindowHeight, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    std::fprintf(stderr, "floor_presenter: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  // A picture with every colour in use, and a palette of 6-bit components.
  std::vector<uint8_t> picture(kWidth * kHeight);
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kWidth; ++px)
      picture[py * kWidth + px] = static_cast<uint8_t>((px / 8 + py / 8) * 7 + px % 5);
  uint8_t palette[256][3];
  for (int i = 0; i < 256; ++i) {
    palette[i][0] = static_cast<uint8_t>(i % 64);
    palette[i][1] = static_cast<uint8_t>((i * 3) % 64);
    palette[i][2] = static_cast<uint8_t>((i * 7) % 64);
  }
  // Nearest neighbour: the picture column of every window column.
  int column[kWindowWidth];
  for (int wx = 0; wx < kWindowWidth; ++wx) column[wx] = wx * kWidth / kWindowWidth;

  timespec start{}, next{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  next = start;
  bool quit = false;
  for (int tick = 0; !quit && (runMs <= 0 || msSince(start) < runMs); ++tick) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
      if (e.type == SDL_QUIT) quit = true;

    const int changed = tick % 256;
    palette[changed][0] = static_cast<uint8_t>((palette[changed][0] + 1) % 64);
    const int bx = (tick * 16) % (kWidth - 16), by = 92;
    for (int py = 0; py < 16; ++py)
      for (int px = 0; px < 16; ++px)
        picture[(by + py) * kWidth + bx + px] = static_cast<uint8_t>(tick + px + py);

    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr && surface->format->BytesPerPixel == 4) {
      uint32_t colours[256];
      for (int i = 0; i < 256; ++i) {
        auto widen = [&](int c) {
          return static_cast<uint8_t>((palette[i][c] << 2) | (palette[i][c] >> 4));
        };
        colours[i] = SDL_MapRGB(surface->format, widen(0), widen(1), widen(2));
      }
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      const int w = surface->w < kWindowWidth ? surface->w : kWindowWidth;
      const int h = surface->h < kWindowHeight ? surface->h : kWindowHeight;
      for (int wy = 0; wy < h; ++wy) {
        const uint8_t* src = picture.data() + (wy * kHeight / kWindowHeight) * kWidth;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                static_cast<ptrdiff_t>(wy) * surface->pitch);
        for (int wx = 0; wx < w; ++wx) out[wx] = colours[src[column[wx]]];
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      SDL_UpdateWindowSurface(window);
    }

    addNs(next, kTickNs);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
