/*
 * Sets the global properties to their start values: flags false, texts empty, the delay zero.
 */
#include "core/globalproperties.h"

namespace globalproperties {

void SetUpProperties() {
  gpsinstalled = false;
  gpslocation = "";
  mausberryinstalled = false;
  mousedelay = 0;
  tsfolder = "";
  tunesfolder = "";
}

}  // namespace globalproperties
