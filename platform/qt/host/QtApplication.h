#pragma once
// The Qt host of the control tree: one native window per form, the event loop, timers and
// message boxes (the platform services of platform/ui).

namespace ov {

// Makes the Qt services the default ones (SetDefaultPlatformServices). The initialiser of
// ov_qt_host: every program that links the library calls it before main. Idempotent.
void InstallQtPlatformServices();

}  // namespace ov
