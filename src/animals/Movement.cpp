/*
 * Two per-frame movers: one shifts its object by a velocity scaled with the frame time, the other
 * rewrites only the height and does nothing without an active terrain.
 */
#include "animals/Movement.h"

#include "platform/physics/physics.h"

void Movement::on_frame() {
  transform().translate(movementVector * hs::time().delta);
}

void AlignWaypoint::on_frame() {
  hs::Terrain* terrain = hs::Terrain::active();
  if (!terrain) return;
  hs::Vec3 p = transform().position();
  p.y = terrain->sample_height(p);
  transform().set_position(p);
}
