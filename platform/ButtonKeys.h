#pragma once

namespace platform {

// Makes Enter (Return, or Enter on the keypad) press the focused push button in every window of
// the application, as Space does. Qt presses a button on Enter only where it is a dialog's
// auto-default button; in a plain window Enter would do nothing, and a keyboard user who moves
// by Tab and Enter would be stuck. Installed once on the application; later calls do nothing.
void enterPressesFocusedButtons();

} // namespace platform
