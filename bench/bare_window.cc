// The floor for start-up: a gtkmm window of the main window's size holding one
// push button, and nothing else, started the way the program starts its GUI.
// The button makes it draw text, as any window that shows a word must (font
// set-up is a large part of a first frame). With --empty the window holds
// nothing at all.
#include <gtkmm.h>

#include <cstring>

int main(int argc, char** argv) {
  const bool empty = argc > 1 && std::strcmp(argv[1], "--empty") == 0;
  Gtk::Main kit(argc, argv);
  Gtk::Window window;
  window.set_title("Bare gtkmm window");
  window.set_default_size(644, 438);
  window.set_resizable(false);
  Gtk::Button button("Quit");
  if (!empty) window.add(button);
  window.show_all();
  kit.run(window);
  return 0;
}
