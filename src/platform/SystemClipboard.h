#pragma once
// The desktop's clipboard, through SDL. Usable once SDL's video part is running (the game window
// starts it); before that it reads as empty and writes are lost.

#include <memory>

#include "app/Clipboard.h"

std::unique_ptr<IClipboard> openSystemClipboard();
