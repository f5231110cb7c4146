#pragma once
// The gameplay HUD: the canvas with every panel, label and button the HUD component drives,
// wired to it.
#include "platform/core/engine.h"

class GamePlay_UI_Handler_Tarn;
class Timer;
class ObjectiveHandler;
class DamageCharacter;

namespace scenes::gameplay {

// Builds the canvas and fills the HUD's, the clock's and the tracker's scene references.
void build_hud(hs::Engine& engine, GamePlay_UI_Handler_Tarn& hud, Timer& timer,
               ObjectiveHandler& tracker, DamageCharacter& player_health);

}  // namespace scenes::gameplay
