#include "Engine/DriverPreload.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <limits.h>
#define IDLE_DRIVER_PRELOAD 1
#endif

namespace Engine::DriverPreload {

namespace {

struct Worker {
    std::mutex mutex;
    std::thread thread;
    bool started = false;
    ~Worker() { Join(); }
    void Join() {
        std::lock_guard lock(mutex);
        if (thread.joinable()) thread.join();
    }
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

#ifdef IDLE_DRIVER_PRELOAD
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The handles stay open: the libraries stay loaded for the window, as SDL would keep them.
void* Load(const std::string& file) {
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Where Mesa looks for its DRI driver: LIBGL_DRIVERS_PATH's first folder, else the "dri"
// folder beside its GLX library. Mesa's Gallium drivers there are one file under many names
// (and the loader knows a file it has loaded by any of its names), so the software
// rasteriser's name loads the driver whatever the GPU.
std::string DriverFolder(void* glx) {
    if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
        const std::string list = paths;
        return list.substr(0, list.find(':'));
    }
    char origin[PATH_MAX] = {};
    if (!glx || dlinfo(glx, RTLD_DI_ORIGIN, origin) != 0) return {};
    return std::string(origin) + "/dri";
}

void LoadDriver() {
    Load("libGL.so.1");
    void* glx = Load("libGLX_mesa.so.0");
    const std::string folder = DriverFolder(glx);
    if (!folder.empty()) Load(folder + "/swrast_dri.so");
}
#endif

}  // namespace

void Start() {
#ifdef IDLE_DRIVER_PRELOAD
    if (!EnvSet("DISPLAY") || EnvSet("SDL_VIDEODRIVER")) return;  // no X11 window to come
    Worker& w = TheWorker();
    std::lock_guard lock(w.mutex);
    if (w.started) return;
    w.started = true;
    w.thread = std::thread(LoadDriver);
#endif
}

void Wait() {
    TheWorker().Join();
}

}  // namespace Engine::DriverPreload
