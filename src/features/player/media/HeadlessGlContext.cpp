/*
 * Opens the system's EGL library at run time and builds an OpenGL context that has no surface.
 * Everything goes through the table egl() fills once: supported() reports its surfaceless flag,
 * and create() stops at once without it. create() then takes a display, a config and a context in
 * that order and makes the context current on the calling thread. A failed step returns nullptr,
 * and the destructor undoes whatever display_ and context_ already hold.
 */
#include "features/player/media/HeadlessGlContext.h"

#include <cstring>
#include <dlfcn.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <mutex>
#include <QtGlobal>

namespace player {

namespace {

// The EGL entry points, looked up once from the system's library (opened when the player first draws,
// never at start).
struct Egl {
    PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLBINDAPIPROC bindApi = nullptr;
    PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    PFNEGLRELEASETHREADPROC releaseThread = nullptr;
    PFNEGLQUERYDEVICESEXTPROC queryDevices = nullptr;
    PFNEGLQUERYDEVICESTRINGEXTPROC queryDeviceString = nullptr;
    // Set last, and only when the ten core functions and getPlatformDisplay were all found; while
    // it is false, any pointer above may be null.
    bool surfaceless = false;
};

const Egl& egl() {
    static Egl e;
    static std::once_flag once;
    std::call_once(once, [] {
        // The handle is never closed, because the pointers in the table stay in use. A failed load
        // is not tried again, as call_once has then run.
        void* lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        auto sym = [lib](const char* name) { return dlsym(lib, name); };
        e.getProcAddress = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(sym("eglGetProcAddress"));
        e.queryString = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(sym("eglQueryString"));
        e.initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(sym("eglInitialize"));
        e.terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(sym("eglTerminate"));
        e.bindApi = reinterpret_cast<PFNEGLBINDAPIPROC>(sym("eglBindAPI"));
        e.chooseConfig = reinterpret_cast<PFNEGLCHOOSECONFIGPROC>(sym("eglChooseConfig"));
        e.createContext = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(sym("eglCreateContext"));
        e.destroyContext = reinterpret_cast<PFNEGLDESTROYCONTEXTPROC>(sym("eglDestroyContext"));
        e.makeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(sym("eglMakeCurrent"));
        e.releaseThread = reinterpret_cast<PFNEGLRELEASETHREADPROC>(sym("eglReleaseThread"));
        if (!e.getProcAddress || !e.queryString || !e.initialize || !e.terminate || !e.bindApi || !e.chooseConfig ||
            !e.createContext || !e.destroyContext || !e.makeCurrent || !e.releaseThread)
            return;
        // Asked without a display, this lists the client's extensions; an EGL that cannot answer
        // returns null, hence the test below.
        const char* clientExtensions = e.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        e.getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(e.getProcAddress("eglGetPlatformDisplayEXT"));
        e.queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(e.getProcAddress("eglQueryDevicesEXT"));
        e.queryDeviceString =
            reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(e.getProcAddress("eglQueryDeviceStringEXT"));
        // The extension's name is tested along with the pointer, since eglGetProcAddress may
        // return a pointer for a function that is not supported.
        e.surfaceless =
            clientExtensions && std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") && e.getPlatformDisplay;
    });
    return e;
}

}  // namespace

bool HeadlessGlContext::supported() { return egl().surfaceless; }

bool HeadlessGlContext::drawsOnProcessor() {
    static const bool onProcessor = [] {
        // A value of 1 answers at once; unset, 0 or text that is no number reads as 0 and leaves
        // the answer to the device list.
        if (qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0) return true;
        const Egl& e = egl();
        if (!e.queryDevices || !e.queryDeviceString) return false;  // unknown: the window system's OpenGL decides
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        if (!e.queryDevices(16, devices, &count)) return false;
        for (EGLint i = 0; i < count; ++i) {
            const char* extensions = e.queryDeviceString(devices[i], EGL_EXTENSIONS);
            // One device without the software mark settles it: a graphics card beside a software
            // device gives false, a software device alone gives true. An empty list skips the loop
            // and gives true.
            if (!extensions || !std::strstr(extensions, "EGL_MESA_device_software")) return false;
        }
        return true;
    }();
    return onProcessor;
}

std::unique_ptr<HeadlessGlContext> HeadlessGlContext::create() {
    const Egl& e = egl();
    if (!e.surfaceless) return nullptr;
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<HeadlessGlContext> c(new HeadlessGlContext);
    EGLDisplay display = e.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !e.initialize(display, nullptr, nullptr)) return nullptr;
    c->display_ = display;  // from here on the destructor ends it
    const char* extensions = e.queryString(display, EGL_EXTENSIONS);
    // The extension is what allows a context to be current with no surface. The bind is kept per
    // thread and has to come before createContext, which would otherwise make an OpenGL ES
    // context.
    if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context") || !e.bindApi(EGL_OPENGL_API))
        return nullptr;
    const EGLint wanted[] = {EGL_RED_SIZE,   8,       EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT, EGL_NONE};
    // Drawing goes only into framebuffers of our own: a context without a config serves where the
    // platform offers none.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    EGLint count = 0;
    // A matching config is used; with none, the context is made without a config if the display
    // allows that; with neither, there is no context.
    if ((!e.chooseConfig(display, wanted, &config, 1, &count) || count < 1) &&
        !std::strstr(extensions, "EGL_KHR_no_config_context"))
        return nullptr;
    if (count < 1) config = EGL_NO_CONFIG_KHR;
    EGLContext context = e.createContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) return nullptr;
    c->context_ = context;
    // On failure the unique_ptr runs the destructor, which ends both the context and the display.
    if (!c->makeCurrent()) return nullptr;
    return c;
}

HeadlessGlContext::~HeadlessGlContext() {
    const Egl& e = egl();
    if (!display_) return;
    // Let go of the context first: EGL puts off destroying one that is still current. The display
    // is ended after its context, and the thread's own EGL state goes last.
    e.makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) e.destroyContext(display_, context_);
    e.terminate(display_);
    e.releaseThread();
}

bool HeadlessGlContext::makeCurrent() {
    // With no surface to draw to or read from, the caller has to bind a framebuffer object before
    // drawing.
    return egl().makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void* HeadlessGlContext::procAddress(const char* name) { return reinterpret_cast<void*>(egl().getProcAddress(name)); }

}  // namespace player
