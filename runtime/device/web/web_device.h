// The web page's device (see web_device.cpp), its console and its dialogs.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/surface.h"
#include "device/device.h"

#include "device/console_device.h"
#include "device/dialog_device.h"

namespace qj {

std::unique_ptr<ConsoleDevice> makeWebConsole();
std::unique_ptr<DialogDevice> makeWebDialogs();
// The bytes the page's terminal has sent (keys typed into it), oldest first.
std::deque<char>& pageTerminalBytes();
// A run as the recorder makes it (?clock=virtual): its frames, numbered as the recorder
// numbers them, on the page's screen.
void showRecordedFrame(int number, const Surface& pixels);
// What stopped the program (or kept it from starting); it stays on the page.
void pageFailed(const std::string& text);
void pageEnded(int code);

// Lets the page paint and take input if the program has not waited for a while.
void keepPageAlive();

}  // namespace qj
