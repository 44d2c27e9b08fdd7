// Looking up a function of a shared library by name at run time.
#pragma once

#include <functional>
#include <string>

namespace fw {

// The address of `function` in the shared library `library` ("libgtk-3"
// names libgtk-3.so.0), or nullptr when the library or the function is absent.
void* LookupFunction(const std::string& library, const std::string& function);

// Tests can hide functions: a filter that answers false for a name makes the
// look-up of that name give nullptr. An empty filter hides nothing.
void SetLookupFilterForTesting(std::function<bool(const std::string& function)> filter);

}  // namespace fw
