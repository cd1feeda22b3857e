// Browser key events as BIOS keys: a key-down names its key (the character it types, or a name
// such as "ArrowUp") and its physical place on the keyboard ("KeyA", "ShiftLeft").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/keyboard.h"

namespace kovra::platform {

struct WebKeyDown {
  std::string_view key;   // KeyboardEvent.key, UTF-8
  std::string_view code;  // KeyboardEvent.code
  bool ctrl = false, alt = false;
};

// The BIOS key a key-down gives, typed with the `held` Shift/Ctrl/Alt bits; nothing for the
// modifiers themselves, dead keys and characters without a code page 437 equivalent.
std::optional<KeyPress> translateWebKey(const WebKeyDown& down, uint8_t held);

// Alt+Enter switches fullscreen on the page, as in the window host.
bool isFullscreenToggle(const WebKeyDown& down);

// Keys whose browser meaning (help, focus moves, going back, menus, reloads) must not happen
// while the program runs, whether or not they gave it a key.
bool keptFromBrowser(const WebKeyDown& down, bool gaveKey);

}  // namespace kovra::platform
