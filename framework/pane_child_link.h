// A window's non-drawn control made a child of its window: the control class
// C together with the PaneChild side that knows the owning window only
// weakly, so that a control that outlives its window answers nullptr instead
// of a window that is gone.
#pragma once

#include <memory>

#include "framework/controls.h"
#include "framework/window.h"

namespace fw {

template <class C>
class PaneChildLink : public C, public PaneChild {
 public:
  void SetWindow(fw::Window& window) override { owner_ = window.weak_from_this(); }
  // nullptr before SetWindow, and once the window has closed or is released.
  fw::Window* Window() override {
    const std::shared_ptr<fw::Window> window = owner_.lock();
    return window && !window->IsClosed() ? window.get() : nullptr;
  }
  int Index() override { return index_; }
  void SetIndex(int index) override { index_ = index; }

 private:
  std::weak_ptr<fw::Window> owner_;
  int index_ = 0;
};

}  // namespace fw
