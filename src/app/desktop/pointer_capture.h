#pragma once
// When the window holds the mouse pointer. While the hunter aims, the pointer is hidden and
// held in the window (relative mouse mode), so the mouse turns the view however far it
// travels and a click fires at the crosshair rather than on whatever HUD control the
// invisible pointer drifted over. Menus, the briefing, the pause and outcome panels, ads
// and anything the player freed the pointer for keep it visible and free.
#include <SDL.h>

#include "platform/core/engine.h"

namespace hs::desktop {

// What the capture decision looks at, read from the game once per frame.
struct PlayState {
  bool gameplay_scene = false;   // "play_tarn" is the active scene
  bool touch_controls = false;   // the hunt is played with on-screen zones (a phone)
  bool panel_shown = false;      // briefing, pause, outcome, completion or loading panel
  bool ad_shown = false;         // a full-screen ad or the house interstitial is up
  bool window_focused = true;
  bool freed_by_player = false;  // escape pressed since the pointer was last taken
};

// Whether a window event belongs to the UI: the pointer rests on a control, or the event is
// a button press or release at a control (`at`, in drawable pixels). A click that follows a
// quick move onto a control is decided where it lands, not where the last frame saw the
// pointer.
bool event_on_ui(const SDL_Event& event, Vec2 at);

// True when the window should hold the pointer.
bool pointer_captured(const PlayState& state);

// The game's side of PlayState (everything but focus and the player's escape).
PlayState read_play_state(Engine& engine);

// Applies the decision to the window each frame and keeps the escape latch: escape frees
// the pointer (the HUD's pause button is then in reach); a click on the game view, away
// from any HUD control, takes it back, and that click only takes the pointer, it does not
// fire. A panel coming up forgets the latch, so closing it (Resume, OK) aims again.
class PointerCapture {
 public:
  // A null window only decides, touching no SDL state.
  explicit PointerCapture(SDL_Window* window) : window_(window) {}

  // Every window event; true when the event was used up here (the re-capturing click).
  bool take(const SDL_Event& event, bool pointer_on_ui);
  // Once per frame, after the engine frame: decide and tell SDL when it changes.
  void update(Engine& engine);

  bool captured() const { return captured_; }
  // The game wants the pointer but the player freed it with escape.
  bool freed_for_player() const { return freed_ && wanted_; }

 private:
  SDL_Window* window_;
  bool captured_ = false;
  bool wanted_ = false;      // captured but for the latch
  bool freed_ = false;       // the escape latch
  bool focused_ = true;
  bool swallow_release_ = false;
  bool reported_failure_ = false;
};

}  // namespace hs::desktop
