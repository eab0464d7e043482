// idledoodle: the letters of "VX IDLE TIME" hang on springs from the mouse pointer over a
// Lorenz-attractor doodle of random discs; both are combined as NOT(doodle OR letters)
// into an 800 x 600 window whose title counts the frames of the last second.
// Keys: Escape (whichever window has the focus) or closing the window quits.
#include <cmath>
#include <cstdint>
#include <string>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

using qj::roundEven;
using qj::toFloat;

constexpr int kWidth = 800, kHeight = 600;
constexpr unsigned kWindowFlags = 0xCF0001;  // caption, menu, sizing frame, boxes, centred
const std::string kChainText = "VX IDLE TIME";
const std::string kTitle = "Idle time (kinetic spring & lorenz strange attractor doodler) fps=";

// Spring constants.
constexpr float restLength = 5.0f;
constexpr float stiffness = 2.5f;
constexpr float damping = 15.0f;
constexpr float mass = 1.32f;
constexpr float gravity = 25.0f;
constexpr float timeStep = 0.01f;
constexpr float margin = 40.0f;
constexpr float bounceFactor = 1.25f;

// Attractor constants.
constexpr float sigma = 10.0f, rho = 28.0f, step = 0.015f, drawingScale = 10.0f;

struct Node {
  std::int32_t x, y, vx, vy;
  std::string letter;
  int colour;
};

constexpr int L = 12;  // the chain text's length
Node node[L + 1];
float ax, ay, az;  // the attractor's x, y, z

void stepAttractor() {
  // Each line uses the values the lines before it have already updated.
  ax = toFloat(double(ax) + (double(ax) * -double(sigma) + double(ay) * double(sigma)) * double(step));
  ay = toFloat(double(ay) + (double(ax) * double(rho) - double(ay) - double(ax) * double(az)) * double(step));
  az = toFloat(double(az) + (double(az) * -8.0 / 3.0 + double(ax) * double(ay)) * double(step));
}

// A velocity into a side is reversed and grows by the bounce factor.
std::int32_t bounced(std::int32_t v) { return roundEven(-double(v) * double(bounceFactor)); }

// Node i follows its predecessor (already moved this frame) on a spring, under gravity.
void moveNode(Node& n, const Node& previous) {
  std::int32_t fx = 0, fy = 0;
  const std::int32_t dx = previous.x - n.x, dy = previous.y - n.y;
  const float d = toFloat(std::sqrt(double(dx) * dx + double(dy) * dy));
  if (d > restLength) {
    const float f = toFloat(double(stiffness) * (double(d) - double(restLength)));
    fx = roundEven(double(dx) / double(d) * double(f));
    fy = roundEven(double(dy) / double(d) * double(f));
  }
  const std::int32_t gx = roundEven(-double(n.vx) * double(damping));
  const std::int32_t gy = roundEven(-double(n.vy) * double(damping));
  const std::int32_t accelX = roundEven(double(fx + gx) / double(mass));
  const std::int32_t accelY = roundEven(double(fy + gy) / double(mass) + double(gravity));
  n.vx = roundEven(double(n.vx) + double(timeStep) * double(accelX));
  n.vy = roundEven(double(n.vy) + double(timeStep) * double(accelY));
  n.x += n.vx;
  n.y += n.vy;

  const std::int32_t bottom = kHeight - 1 - std::int32_t(margin);  // 559
  const std::int32_t right = kWidth - std::int32_t(margin);        // 760, but set to 759
  if (n.y >= bottom) {
    if (n.vy > 0) n.vy = bounced(n.vy);
    n.y = bottom;
  }
  if (n.x >= right) {
    if (n.vx > 0) n.vx = bounced(n.vx);
    n.x = kWidth - 1 - std::int32_t(margin);
  }
  if (n.x < 0) {
    if (n.vx < 0) n.vx = bounced(n.vx);
    n.x = 0;
  }
}

}  // namespace

int idledoodleMain() {
  ax = 0.0f;
  ay = 20.0f;
  az = 22.0f;
  std::int32_t frames = 0, fps = 0;
  std::uint32_t nextUpdate = 0;
  bool fpsShown = false;

  if (!OpenAppWindow(0, 0, 0, kWidth, kHeight, "idle time", kWindowFlags)) return 0;
  SetWindowBackground(0, 0);
  ShowCursor(false);
  LoadFontFace(1, "Arial", 24);
  int letters = MakeImage(-1, kWidth, kHeight);
  const int doodle = MakeImage(-1, kWidth, kHeight);

  for (int i = 0; i <= L; ++i) {
    // Node i carries character i counted from 1; node 0, never drawn, the first.
    node[i] = Node{400, 300, 0, 0, kChainText.substr(i < 1 ? 0 : i - 1, 1), 0xFFFFFF};
  }
  node[0].x = node[1].x;
  node[0].y = roundEven(double(node[1].y) - double(restLength));
  SetCursorPos(WindowLeft(0) + 400, WindowTop(0) + 300);

  for (;;) {
    const int event = NextWindowEvent();
    const std::int32_t mx = WindowMouseX(0) - 400, my = WindowMouseY(0) - 300;

    stepAttractor();
    const std::int32_t px = roundEven(double(ax) * double(drawingScale) + mx + 400);
    const std::int32_t py = roundEven(double(az) * double(drawingScale) + my + 50);
    if (BeginDrawing(ImageTarget(doodle))) {
      const int blue = RandomUpTo(255);
      const int green = RandomUpTo(255);
      const int red = RandomUpTo(255);
      FillCircle(px, py, roundEven(double(az)), MakeColour(red, green, blue));
      EndDrawing();
    }

    node[0].x = WindowMouseX(0);
    node[0].y = WindowMouseY(0);
    for (int i = 1; i <= L; ++i) {
      moveNode(node[i], node[i - 1]);
      if (BeginDrawing(ImageTarget(letters))) {
        SetDrawingMode(kTransparentText);
        UseFont(FontHandle(1));
        DrawTextAt(node[i].x, node[i].y, node[i].letter, node[i].colour);
        EndDrawing();
      }
    }

    if (BeginDrawing(ImageTarget(letters))) {
      SetDrawingMode(kInvertDestination);
      DrawImageScaled(ImageHandle(doodle), 0, 0, kWidth, kHeight);
      EndDrawing();
    }
    if (BeginDrawing(WindowTarget(0))) {
      DrawImageScaled(ImageHandle(letters), 0, 0, kWidth, kHeight);
      EndDrawing();
    }
    DropImage(letters);
    letters = MakeImage(-1, kWidth, kHeight);

    frames += 1;
    // A wrap-safe tick difference; the first frame always passes, as with a start at 0.
    if (!fpsShown || std::int32_t(GetTickCount() - nextUpdate) > 0) {
      fps = frames;
      frames = 0;
      nextUpdate = GetTickCount() + 1000;
      fpsShown = true;
    }
    ShowCursor(WindowMouseY(0) < 50);
    SetWindowCaption(0, kTitle + std::to_string(fps));
    Sleep(0);
    if (event == CloseRequested || GetAsyncKeyState(VK_ESCAPE) != 0) break;
  }
  return 0;
}
