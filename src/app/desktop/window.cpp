/*
 * Opens and owns an SDL window with its OpenGL context, pumps its events, swaps its buffers and
 * switches full screen. open() goes step by step from the video subsystem through window and
 * context to the version check and vsync; a step that fails fills `error` and returns null, and
 * the half-built Window's destructor undoes the steps that succeeded. A close request is
 * remembered, so poll_events keeps returning false from then on.
 */
#include "app/desktop/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/log.h"
#include "platform/core/screen.h"

namespace hs::desktop {
namespace {

constexpr int kGlMajor = 3;
constexpr int kGlMinor = 3;

// SDL reads these attributes when it creates the window and the context, so they must be set after
// video starts and before SDL_CreateWindow.
void request_core_context() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Adaptive vsync first (no stall when a frame is late), then plain vsync.
bool enable_vsync() {
  // SDL returns 0 on success, so plain vsync is tried only when the adaptive kind is refused, and
  // the result is false when both are.
  return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

std::string gl_string(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  // glGetString returns null on an error, and building a std::string from null is undefined.
  return text != nullptr ? text : "unknown";
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: no display is available (") + SDL_GetError() +
            "); run with --headless to play without a window";
    return nullptr;
  }
  // Made only once the subsystem has started, because the destructor always quits it; an object
  // made earlier would quit what was never started.
  std::unique_ptr<Window> window(new Window());
  request_core_context();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (window->window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  window->fullscreen_ = options.fullscreen;
  set_full_screen(options.fullscreen);
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (window->context_ == nullptr) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError() +
            "; the graphics driver may be too old (try LIBGL_ALWAYS_SOFTWARE=1)";
    return nullptr;
  }
  // epoxy reports the version as ten times the major plus the minor, so 3.3 is 33 and 3.2 is
  // turned away as 32. The query needs a current context, which SDL_GL_CreateContext has just
  // provided.
  if (epoxy_gl_version() < kGlMajor * 10 + kGlMinor) {
    error = "OpenGL 3.3 is required, the driver offers " + gl_string(GL_VERSION);
    return nullptr;
  }
  // Records what the driver granted, not what was asked. Without the option the swap interval is
  // left untouched.
  window->vsync_ = options.vsync && enable_vsync();
  window->renderer_ = gl_string(GL_RENDERER);
  log_info("window: " + std::to_string(options.width) + "x" + std::to_string(options.height) +
           ", OpenGL " + gl_string(GL_VERSION) + " on " + window->renderer_);
  return window;
}

Window::~Window() {
  // The context goes before the window it was made for. Either may be null when open() failed
  // partway.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // Balanced with the SDL_InitSubSystem in open(); SDL counts the references.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::poll_events(const std::function<void(const SDL_Event&)>& on_event) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) close_requested_ = true;
    // SDL_QUIT normally comes when the last window closes, so this window's own close event is
    // watched too, matched by its ID.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
        event.window.windowID == SDL_GetWindowID(window_)) {
      close_requested_ = true;
    }
    // The handler sees close events as well, and the queue is emptied even after one has arrived.
    if (on_event) on_event(event);
  }
  return !close_requested_;
}

void Window::swap_buffers() {
  SDL_GL_SwapWindow(window_);
}

bool Window::set_fullscreen(bool on) {
  // On failure the stored state stays as it was, so the next toggle tries the same switch again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_warning(std::string("window: cannot switch full screen: ") + SDL_GetError());
    return false;
  }
  fullscreen_ = on;
  set_full_screen(on);
  return true;
}

PixelSize Window::drawable_size() const {
  PixelSize size;
  SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
  return size;
}

}  // namespace hs::desktop
