// The update location: the folder "/korvaneupdates/" on the maker's web host,
// reached over TLS, from which the install actions and the update check fetch
// their files.
#pragma once

#include <string>

#include "core/settings.h"

namespace globalproperties {

inline std::string UpdateLocation() {
  return std::string("https://") + settings::kWebHost + "/korvaneupdates/";
}

// A script line that fetches one file of the update location into the
// working directory, under its remote name.
inline std::string FetchLine(const std::string& file) {
  return "wget --no-check-certificate --user-agent=Mozilla " + UpdateLocation() + file;
}

}  // namespace globalproperties
