// The web page's device (see web_device.cpp), its console and its dialogs.
#pragma once

#include <deque>
#include <memory>

#include "device/console_device.h"
#include "device/dialog_device.h"

namespace qj {

std::unique_ptr<ConsoleDevice> makeWebConsole();
std::unique_ptr<DialogDevice> makeWebDialogs();
// The bytes the page's terminal has sent (keys typed into it), oldest first.
std::deque<char>& pageTerminalBytes();

}  // namespace qj
