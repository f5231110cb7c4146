#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context made current on the
// calling thread (GL entry points come through epoxy). Opening fails with a readable
// message, never a crash, when there is no display or no suitable GL.
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace hs::desktop {

struct WindowOptions {
  std::string title = "huntscope";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

class Window {
 public:
  // Null on failure, with the reason in `error`.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every pending event to `on_event`. Returns false once the user asked to close.
  bool poll_events(const std::function<void(const SDL_Event&)>& on_event = {});
  void swap_buffers();

  // Desktop full screen at the display's resolution; windowed again restores the size.
  bool set_fullscreen(bool on);
  bool toggle_fullscreen() { return set_fullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }

  // The size of the GL drawable in pixels (differs from the window size on high-DPI).
  PixelSize drawable_size() const;
  bool vsync() const { return vsync_; }
  bool close_requested() const { return close_requested_; }
  // The GL_RENDERER string, useful in logs and to tell software rendering apart.
  const std::string& renderer() const { return renderer_; }
  SDL_Window* sdl_window() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool close_requested_ = false;
  std::string renderer_;
};

}  // namespace hs::desktop
