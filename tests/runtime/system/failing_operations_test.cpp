// Every operation of the failing list can be made to fail, each alone, and returns the
// contract's failure value then; without the hook it succeeds.
#include <functional>
#include <map>

#include "headless_test.h"

using FailingOperationsTest = HeadlessTest;

namespace {

// What each operation needs before it can succeed, then the call; its result.
const std::map<qj::FailingOperation, std::function<long long()>> kCalls = {
    {qj::FailingOperation::InitSpriteSystem, [] { return InitSpriteSystem(); }},
    {qj::FailingOperation::InitKeyboardInput, [] { return InitKeyboardInput(); }},
    {qj::FailingOperation::InitMouseInput, [] { return InitMouseInput(); }},
    {qj::FailingOperation::InitSprite3DSystem, [] { return InitSprite3DSystem(); }},
    {qj::FailingOperation::LoadFontFace, [] { return LoadFontFace(1, "Arial", 12); }},
    {qj::FailingOperation::MakeSprite, [] { return MakeSprite(1, 8, 8); }},
    {qj::FailingOperation::MakeSprite3D,
     [] { return InitSprite3DSystem() && MakeSprite(1, 8, 8, kTextureSprite) ? MakeSprite3D(1, 1) : -1; }},
    {qj::FailingOperation::Begin3DPass,
     [] { return OpenFullScreen(64, 48, 32, "t") ? Begin3DPass() : -1; }},
    {qj::FailingOperation::OpenFullScreen, [] { return OpenFullScreen(64, 48, 32, "t"); }},
    {qj::FailingOperation::OpenAppWindow, [] { return OpenAppWindow(0, 0, 0, 32, 32, "t"); }},
    {qj::FailingOperation::MakeImage, [] { return MakeImage(0, 8, 8); }},
    {qj::FailingOperation::BeginGadgetList, [] { return BeginGadgetList(OpenAppWindow(0, 0, 0, 32, 32, "t")); }},
    {qj::FailingOperation::MakeImageView,
     [] {
       const Handle window = OpenAppWindow(0, 0, 0, 32, 32, "t");
       // The && chain runs the setup in order: a window, image 0, then a gadget list on that
       // window. A failed step gives -1, so a broken setup cannot pass for the 0 expected when the
       // operation is made to fail.
       return window && MakeImage(0, 8, 8) && BeginGadgetList(window) ? MakeImageView(0, 0, 0, 8, 8, ImageHandle(0))
                                                                     : -1;
     }},
    {qj::FailingOperation::GetDC, [] { return GetDC(GetDesktopWindow()); }},
    {qj::FailingOperation::BitBlt,
     [] {
       // The LL suffix matters: a lambda's deduced return type must be the same at each return,
       // and copied is a long long.
       if (!MakeImage(0, 8, 8)) return -1LL;
       const HDC image = BeginDrawing(ImageTarget(0));
       const HDC desktop = GetDC(GetDesktopWindow());
       const long long copied = BitBlt(image, 0, 0, 8, 8, desktop, 0, 0, SRCCOPY);
       // The result is held in copied so that drawing on the image ends before the lambda returns,
       // even when the copy failed.
       EndDrawing();
       return copied;
     }},
};

}  // namespace

TEST_F(FailingOperationsTest, EachNamedOperationFailsAloneAndOnlyWhenAsked) {
  // A map holds each key once, so an operation added to the list makes the sizes differ until it
  // gets a call here.
  ASSERT_EQ(kCalls.size(), qj::kFailingOperationNames.size()) << "an operation of the list without a call here";
  for (const auto& [operation, call] : kCalls) {
    const std::string name(qj::nameOf(operation));
    start();
    EXPECT_NE(call(), 0) << name << " without the hook";
    qj::HeadlessOptions options;
    // The list holds just this operation, so the setup calls inside the lambda still work and the
    // 0 comes from the operation under test.
    options.failingOperations = {operation};
    start(std::move(options));
    EXPECT_EQ(call(), 0) << name << " made to fail";
    // The name has to lead back to the operation it was taken from.
    EXPECT_EQ(qj::failingOperationNamed(name), operation) << name;
  }
  // Names are matched with their case, and an unknown one gives no operation.
  EXPECT_EQ(qj::failingOperationNamed("Getdc"), std::nullopt);
  EXPECT_EQ(qj::failingOperationNamed(""), std::nullopt);
}
