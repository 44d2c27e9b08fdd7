// Korvane by Quelm Updater: shows and switches the Pi's networking, direct
// connection, GPS time and power switch, and maintains the Korvane software.
#include "app/startup.h"

int main() {
  return RunKorvaneUpdater();
}
