// Clicks with the real pointer through the X server (XTest), as a person
// would: an insensitive widget or one behind a modal box ignores it.
#pragma once

#include <gtkmm.h>

namespace testing_support {

// Moves the pointer to the middle of the widget and clicks the left button.
void ClickWithPointer(Gtk::Widget& widget);

// Presses and releases one key (an X keysym, e.g. GDK_KEY_Return), with the
// key `heldKeysym` (e.g. GDK_KEY_Shift_L) held down meanwhile when one is given.
void PressKey(unsigned int keysym, unsigned int heldKeysym = 0);

}  // namespace testing_support
