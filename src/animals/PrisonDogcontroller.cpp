/*
 * Each frame looks up the player, then either shuts the navigation agent down when the dog is dead
 * or chases and bites by distance. A bite starts its animation and sound at once and leaves the
 * attack collider to two delayed calls, the second of which also brings the looping bark back.
 */
#include "animals/PrisonDogcontroller.h"

#include <cmath>

#include "kits/animal_ai.h"

void PrisonDogcontroller::on_start() {
  animator = get_component<hs::Animator>();
  navAgent = get_component<hs::NavMeshAgent>();
  audio = get_component<hs::AudioSource>();
}

void PrisonDogcontroller::on_frame() {
  hs::SceneObject* target = engine().find_with_tag("Player");
  hs::NavMeshAgent* agent = navAgent.get();
  Target = target;
  if (target) distance = hs::distance(target->transform().position(), transform().position());
  if (dead) {
    if (agent && agent->enabled()) {
      agent->stop();
      agent->set_enabled(false);
    }
  } else if (target && agent) {
    if (distance < max_followdistance) Chase(*agent, *target);
    // Chase has to come first, because it writes the stopping distance that this test reads.
    if (distance <= agent->stopping_distance) {
      TurnTowards(*target);
      canPunch = true;
    } else {
      canPunch = false;
    }
    if (canPunch) {
      // The wait grows only while the player is in reach and is kept when he steps away, so a
      // later approach may be bitten sooner.
      if (rate > punchRate) {
        rate = 0;
        Attack();
      } else {
        rate += hs::time().delta;
      }
    } else {
      punch = false;
    }
  }
  YPrevAngle = transform().euler_angles().y;
}

void PrisonDogcontroller::Chase(hs::NavMeshAgent& agent, hs::SceneObject& target) {
  if (!agent.enabled()) agent.set_enabled(true);
  agent.stopping_distance = navstopdistance;
  agent.set_destination(target.transform().position());
  // The animator gets a share of top speed, so 2 out of 4 gives 0.5; an agent with zero speed
  // gives 0 instead of a division by zero.
  if (hs::Animator* a = animator.get())
    a->set_float("speed", agent.speed > 0 ? agent.velocity().length() / agent.speed : 0.0f);
}

void PrisonDogcontroller::TurnTowards(hs::SceneObject& target) {
  hs::Vec3 to = target.transform().position() - transform().position();
  if (to.x * to.x + to.z * to.z < 1e-8f) return;
  hs::Vec3 euler = transform().euler_angles();
  // With x before z, a yaw of 0 faces +z and a target straight along +x gives 90 degrees.
  float goal = std::atan2(to.x, to.z) * hs::kRad2Deg;
  m_Yaw = hs::animal_ai::lerp_angle(euler.y, goal, hs::time().delta * 6);
  transform().set_euler_angles({euler.x, m_Yaw, euler.z});
}

void PrisonDogcontroller::Attack() {
  punch = true;
  // The looping bark is silenced before the bite sound starts, so this stop cannot cut the bite
  // off.
  if (hs::AudioSource* a = audio.get()) {
    a->clip = nullptr;
    a->loop = false;
    a->stop();
  }
  if (hs::Animator* a = animator.get()) a->set_trigger("Attack");
  HS_INVOKE(re_oncollider, 0.5f);
  HS_INVOKE(re_offcollider, 1.5f);
  if (hs::AudioSource* a = audio.get(); a && attacksound) a->play_one_shot(attacksound, 0.6f);
}

void PrisonDogcontroller::re_oncollider() {
  if (hs::CapsuleCollider* c = enemycol.get()) c->set_enabled(true);
}

void PrisonDogcontroller::re_offcollider() {
  if (hs::CapsuleCollider* c = enemycol.get()) c->set_enabled(false);
  if (hs::AudioSource* a = audio.get()) {
    a->clip = barksound;
    a->loop = true;
    a->play();
  }
}
