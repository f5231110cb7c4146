/*
 * Slows the whole scene from creation, then runs the countdown once GameStarted is set. A frame
 * first writes the clock text, then takes its delta off the time left. Reaching zero sets the
 * global timeOver flag, and the first test of on_frame turns later frames away on it, so the
 * failure panel and the HUD call come once.
 */
#include "missions/Timer.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalScripts.h"
#include "core/Instance.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/core/engine.h"
#include "shell/SceneRefs.h"

std::string Timer::ClockText(float seconds_left, std::string* minutes_out,
                             std::string* seconds_out) {
  // The whole clock is rounded first, so 59.7 s reads "1:00", never "0:60"; seconds always
  // take two digits.
  const long long total = std::max(0LL, std::llround(seconds_left));
  // 125.4 s rounds to 125, giving "2" and "05"; a time below zero has already been raised to 0 and
  // reads "0:00".
  std::string m = std::to_string(total / 60);
  const long long sec = total % 60;
  std::string s = (sec < 10 ? "0" : "") + std::to_string(sec);
  if (minutes_out) *minutes_out = m;
  if (seconds_out) *seconds_out = s;
  return m + ":" + s;
}

void Timer::on_create() {
  time = kDefaultTime;
  TimeManager_Tarn = hs::Ref<Timer>(this);
  hs::time().time_scale = kBriefingTimeScale;
}

void Timer::on_frame() {
  if (GlobalScripts::timeOver || !GlobalScripts::GameStarted) return;
  // The display shows the time at the start of the frame.
  std::string text = ClockText(time, &minutes, &seconds);
  if (timerText) timerText->text = text;
  time -= hs::time().delta;
  if (time < 10 && timerText) timerText->color = hs::Color::red();
  if (time <= 0 && !GlobalScripts::timeOver) {
    GlobalScripts::timeOver = true;
    shell::Show(Timeup);
    if (auto* hud = Live(GamePlay_UI_Handler_Tarn::instance)) hud->Level_Failed();
  }
}
