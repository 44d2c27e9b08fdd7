#include "app/KorvaneUpdaterApp.h"

#include "app/style_sheet.h"
#include "framework/exceptions.h"
#include "framework/library.h"
#include "framework/window.h"

namespace {

// The GTK functions, by the C types of their arguments. The program keeps no
// GTK types of its own here: displays, screens and providers pass through as
// opaque pointers.
using GetDefaultDisplay = void* (*)();
using GetDefaultScreen = void* (*)(void* display);
using NewCssProvider = void* (*)();
using LoadFromData = int (*)(void* provider, const char* data, long length, void** error);
using AddProviderForScreen = void (*)(void* screen, void* provider, unsigned priority);

// The function named, from libgtk-3; FunctionNotFoundException when absent.
template <class F>
F Lookup(const char* function) {
  void* address = fw::LookupFunction(KorvaneUpdaterApp::kGtkLibrary, function);
  if (!address) throw fw::FunctionNotFoundException(function, KorvaneUpdaterApp::kGtkLibrary);
  return reinterpret_cast<F>(address);
}

}  // namespace

void KorvaneUpdaterApp::Event_Open() {
  auto gdk_display_get_default_screen = Lookup<GetDefaultScreen>("gdk_display_get_default_screen");
  auto gdk_display_get_default = Lookup<GetDefaultDisplay>("gdk_display_get_default");
  void* display = gdk_display_get_default();
  void* screen = gdk_display_get_default_screen(display);

  auto gtk_css_provider_new = Lookup<NewCssProvider>("gtk_css_provider_new");
  void* provider = gtk_css_provider_new();

  // A sheet that GTK cannot fully parse is not reported.
  auto gtk_css_provider_load_from_data = Lookup<LoadFromData>("gtk_css_provider_load_from_data");
  gtk_css_provider_load_from_data(provider, kStyleSheet, -1, nullptr);

  // The provider stays installed for the rest of the run: our reference to it
  // is never given back.
  auto gtk_style_context_add_provider_for_screen =
      Lookup<AddProviderForScreen>("gtk_style_context_add_provider_for_screen");
  gtk_style_context_add_provider_for_screen(screen, provider, kStyleSheetPriority);
}
