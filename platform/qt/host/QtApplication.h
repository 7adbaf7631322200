#pragma once
// The Qt host of the control tree: one native window per form, the event loop, timers and
// message boxes (the platform services of platform/ui).

namespace ov {

// Makes the Qt services the default ones (SetDefaultPlatformServices). The initialiser of
// ov_qt_host: every program that links the library calls it before main. Idempotent.
void InstallQtPlatformServices();

// For a program that runs Qt's event loop itself (QApplication::exec) rather than
// Application().Run: timers, animations and worker calls then run in that loop. Call it once a
// QApplication exists; calling it again is harmless. Does nothing while other services than
// the Qt ones are installed.
void AttachToQtEventLoop();

}  // namespace ov
