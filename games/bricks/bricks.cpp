// bricks: a one-screen brick-breaking game in an 800 x 600 window. Keep the ball in play
// with the paddle and clear the 9 x 6 wall; three lives, 1 to 3 points a brick.
// Keys: Left and Right move the paddle, F1 starts a new game once it is over, Escape quits.
#include <cmath>
#include <cstdint>
#include <string>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Sprite numbers; a brick's value (1..3) is also the number of the sprite that draws it.
constexpr int kPaddle = 0;
constexpr int kBall = 4;

constexpr int kPaddleWidth = 128, kPaddleHeight = 24;
constexpr int kBrickWidth = 64, kBrickHeight = 32;
constexpr int kBallSize = 32;

constexpr int kColumns = 9, kRows = 6;
constexpr int kWallLeft = 100, kWallTop = 50;
constexpr int kColumnStep = 65, kRowStep = 33;  // one-pixel gaps between the bricks

constexpr int kPaddleStep = 5;
constexpr int kPaddleRightmost = 671;  // the paddle's right edge stops at x 798
constexpr int kBallRightmost = 768;
constexpr float kStartSpeed = 4.0f;
constexpr float kSpeedPerBrick = 0.2f;

constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0;

std::int32_t brickGrid[kColumns][kRows];
std::int32_t ballX, ballY;
std::int32_t paddleX, paddleY;
float ballAngle;  // direction in 1/64 radian, always a whole number
std::int32_t stepY, stepX;  // stepY > 0 moves the ball up
float speed;
std::int32_t lives;
std::int32_t points;
std::int32_t hitAllowed;

void paintSprites();
void newGame();
void aimBall();

}  // namespace

int bricksMain() {
  InitSpriteSystem();
  InitMouseInput();
  InitKeyboardInput();
  const Handle window = OpenAppWindow(0, 0, 0, kScreenWidth, kScreenHeight, "", kWindowDefault);
  OpenScreenInWindow(window, 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
  paintSprites();
  newGame();

  for (;;) {
    // Every pending window event is taken before a frame is played.
    const int event = NextWindowEvent();
    if (event == CloseRequested) return 0;
    if (event != 0) continue;
    Sleep(2);

    PollKeyboard();
    if (KeyHeld(kScanEscape)) {
      return 0;
    } else if (KeyHeld(kScanLeft)) {
      paddleX -= kPaddleStep;
      if (paddleX < 0) paddleX = 0;
    } else if (KeyHeld(kScanRight)) {
      paddleX += kPaddleStep;
      if (paddleX > kPaddleRightmost) paddleX = kPaddleRightmost;
    } else if (lives == 0 && KeyReleasedNow(kScanF1)) {
      newGame();
      continue;
    }

    ClearFrame(kBlack);

    // The first brick the ball overlaps in this pass is hit; the rest are only drawn.
    hitAllowed = 1;
    for (int c = 0; c < kColumns; ++c) {
      for (int r = 0; r < kRows; ++r) {
        const std::int32_t value = brickGrid[c][r];
        if (value == 0) continue;
        const int bx = kWallLeft + kColumnStep * c;
        const int by = kWallTop + kRowStep * r;
        if (hitAllowed == 1 && SpritesOverlap(value, bx, by, kBall, ballX, ballY)) {
          if (ballX < bx + 2 || ballX > bx + 62)
            stepX = -stepX;  // struck near a side
          else
            stepY = -stepY;
          points += value;
          brickGrid[c][r] = 0;
          hitAllowed = 0;
          speed = qj::toFloat(double(speed) + double(kSpeedPerBrick));
        } else {
          ShowSprite(value, bx, by);
        }
      }
    }

    ShowSpriteKeyed(kBall, ballX, ballY);
    ShowSprite(kPaddle, paddleX, paddleY);

    BeginDrawing(ScreenTarget());
    DrawTextAt(65, 11, "1 Point", kWhite, kBlack);
    DrawTextAt(186, 11, "2 Points", kWhite, kBlack);
    DrawTextAt(306, 11, "3 Points", kWhite, kBlack);
    const std::string status =
        lives > 0 ? "Points: " + std::to_string(points) + " Lives: " + std::to_string(lives)
                  : "Game over! Points:" + std::to_string(points) + " Press F1 to restart";
    DrawTextAt(500, 11, status, kWhite, kBlack);
    EndDrawing();

    // The legend: each brick colour just left of its points text.
    ShowSprite(1, 0, 5);
    ShowSprite(2, 120, 5);
    ShowSprite(3, 240, 5);

    PresentFrame();

    if (lives > 0) {
      ballY -= stepY;
      ballX += stepX;
      if (ballY + kBallSize < paddleY) {
        // Walls: at most one reflection a frame, and the ball is not pushed back inside.
        if (ballX >= kBallRightmost || ballX <= 0)
          stepX = -stepX;
        else if (ballY <= 0)
          stepY = -stepY;
      } else if (paddleX < ballX + 16 && ballX + 16 < paddleX + kPaddleWidth) {
        // The ball's centre column is over the paddle: 100.5 would be straight up.
        ballAngle = float(paddleX - ballX + 164);
        aimBall();
      } else {
        lives -= 1;
        ballAngle = float(RandomUpTo(100) + 50);
        ballX = paddleX + 60;
        aimBall();
      }
    }
  }
}

namespace {

// Sprites 0 to 3 are one vertical line per column; the ball is 16 discs, largest first.
void paintSprites() {
  MakeSprite(kPaddle, kPaddleWidth, kPaddleHeight);
  BeginDrawing(SpriteTarget(kPaddle));
  for (int i = 0; i < kPaddleWidth; ++i)
    DrawLineBetween(i, 0, i, kPaddleHeight - 1, 0xFFFFFF - i * 65536);
  EndDrawing();

  for (int brick = 1; brick <= 3; ++brick) {
    const int channelShift = 8 * (brick - 1);  // red, green, blue
    MakeSprite(brick, kBrickWidth, kBrickHeight);
    BeginDrawing(SpriteTarget(brick));
    for (int i = 0; i < kBrickWidth; ++i)
      DrawLineBetween(i, 0, i, kBrickHeight - 1, (255 - 3 * i) << channelShift);
    EndDrawing();
  }

  MakeSprite(kBall, kBallSize, kBallSize);
  BeginDrawing(SpriteTarget(kBall));
  for (int k = 0; k < 16; ++k) FillCircle(16, 16, 16 - k, 187 - 6 * k);
  EndDrawing();
}

void newGame() {
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) brickGrid[c][r] = RandomUpTo(2) + 1;
  ballX = 300;
  ballY = 500;
  paddleX = 300;
  paddleY = 550;
  ballAngle = float(RandomUpTo(100) + 50);
  speed = kStartSpeed;
  aimBall();
  lives = 3;
  points = 0;
}

// The motion per frame from ballAngle (1/64 radian) at the current speed.
void aimBall() {
  const double radians = double(ballAngle) / 64;
  stepY = qj::roundEven(double(speed) * std::sin(radians));
  stepX = qj::roundEven(double(speed) * std::cos(radians));
}

}  // namespace
