#pragma once
// Loads the OpenGL driver's shared libraries on a worker thread while the program does other
// start-up work, so that the window's creation finds them loaded. Mesa's driver brings LLVM
// with it; mapping and relocating those libraries is tens of milliseconds of the start.
// Loading is all it does: SDL and the GL dispatch still load and choose the driver themselves,
// and a library that is not there is skipped without a word.

namespace Engine::DriverPreload {

// Starts the worker once (later calls do nothing); nothing happens without an X display.
void Start();
// Waits until the worker is done; called before the window loads the driver, and at exit.
void Wait();

}  // namespace Engine::DriverPreload
