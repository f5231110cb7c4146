#!/usr/bin/env bash
# Writes the README's pictures of the menu screens into docs/, each taken by the game itself
# off screen: it starts in the menu scene with an empty progress store and taps its way to
# the screen as a player would (--tap NAME, in order). Run after a build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${HUNTSCOPE_GAME:-$root/build/src/huntscope}
shot() {
  local name=$1 scene=$2
  shift 2
  local data
  data=$(mktemp -d)
  "$game" --headless --seed 3 --data-dir "$data" --scene "$scene" "$@" \
    --screenshot "$root/docs/menu-$name.png" --at-frame 120 >/dev/null
  rm -rf "$data"
}
shot consent StartScene
shot main "USER INTERFACE_Tarn"
shot settings "USER INTERFACE_Tarn" --tap SettingsBtn
shot hunter "USER INTERFACE_Tarn" --tap HunterBtn --tap LeftBtn
shot privacy "USER INTERFACE_Tarn" --tap PrivacyBtn
shot exit "USER INTERFACE_Tarn" --tap ExitBtn
shot missions "USER INTERFACE_Tarn" --tap Playbtn --tap Level5
shot briefing "USER INTERFACE_Tarn" --tap Playbtn --tap Level1
shot environment "USER INTERFACE_Tarn" --tap Playbtn --tap Level1 --tap SelectBtn
shot shop "USER INTERFACE_Tarn" --tap Playbtn --tap Level1 --tap SelectBtn --tap Forest
shot shop-locked "USER INTERFACE_Tarn" --tap Playbtn --tap Level1 --tap SelectBtn --tap Forest \
  --tap NextBtn
